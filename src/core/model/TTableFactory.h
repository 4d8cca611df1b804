#pragma once

#include "core/model/TFieldDef.h"

#include <QString>
#include <initializer_list>
#include <memory>

class TDatabase;
class TField;
class TTable;

// What the data modules share when they hand out table objects: a closed object on a table
// with the labels and visibility of its fields, and lookup fields with a label.
class TTableFactory {
public:
    struct TDisplay {
        const char* Field;
        const char* Label; // empty: the field name
        bool Visible;
    };

    static std::unique_ptr<TTable> New(TDatabase& db, const QString& tableName,
                                       std::initializer_list<TDisplay> display);
    // A lookup field (text unless told otherwise); source may be bound later through the
    // field's LookupDataSet.
    static TField* AddLookup(TTable& table, const QString& name, const QString& label,
                             const QString& keyField, TTable* source, const QString& matchField,
                             const QString& resultField, int size = 50, TFieldType type = TFieldType::String);
};
