#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

enum class TFieldType {
    String,
    Integer,
    AutoInc,
    Boolean,
    Float,
    Currency,
    Date,
    Time,
    DateTime,
    Memo,
    Blob
};

QString FieldTypeName(TFieldType type);
bool FieldTypeFromName(const QString& name, TFieldType& type);

// One stored field of a table. The field number ties stored data to a definition across
// renames and type changes.
struct TFieldDef {
    int FieldNo = 0;
    QString Name;
    TFieldType Type = TFieldType::String;
    int Size = 0; // length of a String field, 0 otherwise
    bool Required = false;
    QVariant Default;
    QString Description;
    // How the field is shown, which is not part of its stored layout: no dataset is written,
    // compared or upgraded for it. Label is the text as declared, marked for translation with
    // QT_TRANSLATE_NOOP("TFieldDef", ...) (empty: the field's name stands for it); a field that
    // is not Visible stays out of grids, lists and printed lists.
    QString Label;
    bool Visible = true;

    // The label in the user's language; empty when the field has none.
    QString TranslatedLabel() const;
};

// A declared label (QT_TRANSLATE_NOOP("TFieldDef", ...)) in the user's language.
QString TranslateFieldLabel(const char* label);

enum TIndexOption { ixNone = 0, ixPrimary = 1, ixCaseInsensitive = 2, ixDescending = 4 };
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

// An index: a name (empty for the primary index), fields separated by ";" and options.
struct TIndexDef {
    QString Name;
    QString Fields;
    TIndexOptions Options = ixNone;

    QStringList FieldList() const;
    bool IsPrimary() const { return Options.testFlag(ixPrimary); }
};

// The full layout of a table and the user version it is created at.
struct TTableDef {
    QString TableName;
    QVector<TFieldDef> Fields;
    QVector<TIndexDef> Indexes;
    int Major = 1;
    int Minor = 0;

    // Adds a field with the next field number, and the label it is shown by (a text marked
    // with QT_TRANSLATE_NOOP("TFieldDef", ...), or none).
    TTableDef& Add(const QString& name, TFieldType type, int size = 0, const char* label = nullptr);
    TTableDef& Add(const QString& name, TFieldType type, const char* label) {
        return Add(name, type, 0, label);
    }
    // The same for a field that grids and lists do not show.
    TTableDef& AddHidden(const QString& name, TFieldType type, int size = 0, const char* label = nullptr);
    TTableDef& AddHidden(const QString& name, TFieldType type, const char* label) {
        return AddHidden(name, type, 0, label);
    }
    TTableDef& AddIndex(const QString& name, const QString& fields, TIndexOptions options = ixNone);
    const TFieldDef* Find(const QString& name) const;
    TFieldDef* Find(const QString& name);
    int NextFieldNo() const;
};

// The stored form of a value of the given type (what goes into SQLite) and back.
// Dates are ISO-8601 text, Booleans 0/1, Currency whole ten-thousandths.
QVariant ToStorage(TFieldType type, const QVariant& value, int size);
// The same, but a value that cannot be stored as it is (letters in a number, 31 February, a
// year beyond 9999, an amount with more than four decimals, a number out of range) is refused:
// false, and the reason ("is not a valid date") in *problem.
bool ToStorageChecked(TFieldType type, const QVariant& value, int size, QVariant* stored, QString* problem);
QVariant FromStorage(TFieldType type, const QVariant& stored);
// A stored value of one type converted for a field of another (used when a table is altered).
QVariant ConvertStored(const QVariant& stored, TFieldType from, TFieldType to, int toSize);
