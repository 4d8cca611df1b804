#pragma once

#include "core/model/TFieldDef.h"

#include <QString>
#include <memory>

class TDatabase;
class TField;
class TTable;

// What the data modules share when they hand out table objects: a closed object on a declared
// table, its fields labelled and shown as the declaration says, and lookup fields with a label.
class TTableFactory {
public:
    static std::unique_ptr<TTable> New(TDatabase& db, const TTableDef& declared);
    // Gives the table object's fields the labels (in the user's language) and the visibility
    // of their declaration; fields the declaration does not name are left as they are.
    static void ShowAsDeclared(TTable& table, const TTableDef& declared);
    // A lookup field (text unless told otherwise) with its label, marked with
    // QT_TRANSLATE_NOOP("TFieldDef", ...); source may be bound later through the field's
    // LookupDataSet.
    static TField* AddLookup(TTable& table, const QString& name, const char* label, const QString& keyField,
                             TTable* source, const QString& matchField, const QString& resultField,
                             int size = 50, TFieldType type = TFieldType::String);
};
