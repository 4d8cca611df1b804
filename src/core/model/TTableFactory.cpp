#include "core/model/TTableFactory.h"

#include "core/model/TTable.h"

std::unique_ptr<TTable> TTableFactory::New(TDatabase& db, const QString& tableName,
                                           std::initializer_list<TDisplay> display) {
    auto t = std::make_unique<TTable>(db, tableName);
    for (const TDisplay& d : display)
        SetFieldDisplay(*t, QLatin1String(d.Field), QLatin1String(d.Label), d.Visible);
    return t;
}

TField* TTableFactory::AddLookup(TTable& table, const QString& name, const QString& label,
                                 const QString& keyField, TTable* source, const QString& matchField,
                                 const QString& resultField, int size, TFieldType type) {
    TField* f = table.AddLookupField(name, keyField, source, matchField, resultField, type, size);
    f->SetDisplayLabel(label);
    return f;
}
