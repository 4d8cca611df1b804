#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

class TField;
class TTable;

// Rows of a table object for a grid: one column per visible field, values read on demand
// for the rows on screen, refreshed when the table object's rows change.
class TTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The stored value a cell is edited through: the key of a lookup column (the person's
    // number behind the name shown), the value itself for any other.
    static constexpr int KeyRole = Qt::UserRole + 1;
    explicit TTableModel(TTable* table, QObject* parent = nullptr);

    TTable* Table() const { return m_table; }
    // Field index of a column.
    int FieldIndex(int column) const { return m_columns.value(column, -1); }
    int ColumnOfField(int fieldIndex) const { return static_cast<int>(m_columns.indexOf(fieldIndex)); }
    void Reset();
    // Cells can be edited; each change is posted at once through the table's rules.
    void SetEditable(bool on) { m_editable = on; }
    bool Editable() const { return m_editable; }
    // Lookup columns can be edited too, by giving the key of the chosen row (off by default:
    // a plain cell editor would write the shown text into the key).
    void SetLookupEditing(bool on) { m_lookupEditing = on; }
    // The stored field a lookup column is changed through (one data field), or null.
    TField* LookupKeyField(const TField& lookup) const;
    // Reads every value of a column in one pass, so that sorting by it does not read the rows
    // one by one in a random order; kept until the rows change.
    void PrepareSortColumn(int column);
    // The table's new record, not saved yet, is shown as a last row and edited there; a change
    // to it saves it once the table's NewRecordKey has a value (at once when it has none).
    void SetShowsNewRow(bool on);
    // The row of that new record, or -1.
    int NewRow() const { return m_pending ? m_rows : -1; }
    // While held, a reset the table's changes ask for waits; on release it runs after the events
    // already waiting, so that a cell editor whose change saved a row closes before the rows
    // are read again.
    void HoldResets(bool on);
    // Rows offered a block at a time, as a view scrolls down to them (a grid that reads only the
    // records it shows, and sorts only those); off, every record is a row at once.
    void SetIncremental(bool on);
    bool Incremental() const { return m_incremental; }
    // Offers the rows up to and including row (the table moved there).
    void FetchUpTo(int row);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // The message of the last refused change.
    QString LastError() const { return m_lastError; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // A change the table's rules refused, with their message.
    void ChangeRefused(const QString& message);

private:
    void requestReset();
    QVariant value(int row, int fieldIndex) const;
    void setField(TField* field, const QVariant& value, int role);

    QPointer<TTable> m_table;
    QVector<int> m_columns;
    int m_rows = 0;
    bool m_editable = false;
    bool m_lookupEditing = false;
    int m_sortColumn = -1;
    QVector<QVariant> m_sortValues;
    QString m_lastError;
    bool m_showsNew = false;
    bool m_incremental = false;
    int m_offered = 0; // rows offered so far, when incremental
    static constexpr int FetchStep = 256;
    bool m_pending = false; // the last row is the table's new record
    int m_held = 0;
    bool m_resetWaiting = false;
};
