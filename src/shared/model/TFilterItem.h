#pragma once

#include "core/model/TFieldDef.h"

#include <QString>

class TTable;

// How the filter editor lets a user give a condition's value.
enum class TFilterEditorKind {
    Text,       // free text; "*" stands for any run of characters
    Number,     // whole numbers
    CheckBox,   // true / false
    Calculator, // decimal numbers
    Currency,   // money amounts
    Date,
    Time,
    Lookup, // a drop-down over another table, keyed by its key field, showing its result field
};

// One field the filter editor offers: the caption a user sees, the stored field a condition
// compares, its type and the editor for its values.
struct TFilterItem {
    QString Caption;
    QString FieldName;
    TFieldType Type = TFieldType::String;
    TFilterEditorKind Kind = TFilterEditorKind::Text;
    // A lookup item's list: the rows of LookupDataSet, the value from LookupKeyField, the text
    // from LookupResultField.
    TTable* LookupDataSet = nullptr;
    QString LookupKeyField;
    QString LookupResultField;
};
