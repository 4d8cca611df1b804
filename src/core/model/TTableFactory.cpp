/*
 * Creates table objects by their declared name and carries labels and visibility from the
 * declaration over to their fields; lookup fields are added to such an object afterwards, with a
 * translated label.
 */
#include "core/model/TTableFactory.h"

#include "core/model/TTable.h"

std::unique_ptr<TTable> TTableFactory::New(TDatabase& db, const TTableDef& declared) {
    auto t = std::make_unique<TTable>(db, declared.TableName);
    ShowAsDeclared(*t, declared);
    return t;
}

void TTableFactory::ShowAsDeclared(TTable& table, const TTableDef& declared) {
    for (const TFieldDef& f : declared.Fields) {
        TField* field = table.FindField(f.Name);
        // The object's fields come from the stored table, which may lack a declared one.
        if (!field)
            continue;
        // Without a declared label the field keeps the one it has; visibility is set either way.
        if (!f.Label.isEmpty())
            field->SetDisplayLabel(f.TranslatedLabel());
        field->SetVisible(f.Visible);
    }
}

TField* TTableFactory::AddLookup(TTable& table, const QString& name, const char* label,
                                 const QString& keyField, TTable* source, const QString& matchField,
                                 const QString& resultField, int size, TFieldType type) {
    TField* f = table.AddLookupField(name, keyField, source, matchField, resultField, type, size);
    f->SetDisplayLabel(TranslateFieldLabel(label));
    return f;
}
