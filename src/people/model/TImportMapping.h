#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TIniFile;

// The fields a file's columns can be mapped to, and which column goes to which field: proposed
// from the columns' names, changed by the user, kept between runs in QVImport.ini.
class TImportMapping {
public:
    enum class TKind { String, Date, Memo };
    struct TField {
        QString Name;  // "LastName"
        QString Label; // "Last Name", as the mapping list shows it
        TKind Kind = TKind::String;
        int Size = 0; // the longest text the register keeps (String only)
    };
    // In the order the lists and the temporary table show them.
    static const QVector<TField>& Fields();
    static int FieldIndex(const QString& name); // -1 when unknown
    static QString TypeName(TKind kind);        // "String", "Date", "Memo"

    // One entry per column: the field's name, or empty when the column is not imported.
    QStringList SourceFields; // the columns' names
    QStringList MappedFields;

    int ColumnCount() const { return static_cast<int>(SourceFields.size()); }
    QString MappedDisplay(int column) const; // the mapped field's label, or empty
    void Map(int column, const QString& fieldName);
    void Clear(int column) { Map(column, QString()); }
    void ClearAll();
    bool IsMapped(const QString& fieldName) const { return MappedFields.contains(fieldName); }

    // The field a column of this name most likely holds, or empty.
    static QString ProposeField(const QString& columnName);
    // A mapping for these columns made from their names; a field goes to the first column
    // that names it.
    static TImportMapping Propose(const QStringList& columnNames);
    // The saved mapping when it was made for columns of the same names, else one proposed.
    static TImportMapping ForColumns(const QStringList& columnNames, const TImportMapping& saved);

    // The six lists of the settings file (SourceFields, MappedDisplay, MappedFields and the
    // field lists); the saved field names are checked against today's fields.
    void Read(const TIniFile& ini);
    void Write(TIniFile& ini) const;
    // One line per mapped column, "Column -> Field".
    QString Describe() const;
};
