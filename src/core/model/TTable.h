#pragma once

#include "core/model/TField.h"
#include "core/model/TFieldDef.h"
#include "core/model/TRowFetcher.h"
#include "core/model/TRowIdList.h"
#include "core/model/TTableFilter.h"
#include "core/model/TTableSql.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class TDatabase;
class TDbStatement;

enum class TDataSetState { Inactive, Browse, Edit, Insert, CalcFields };

// A table object: a cursor over one table in the order of a selected index, optionally
// limited to a range of that index and to a filter, with a current record that can be
// edited, inserted, posted, cancelled and deleted. Rules (new-record defaults, checks and
// stamps before posting, calculated fields) are hooks that the module handing out the
// object attaches. Several objects may be open on one table; each re-reads its rows when
// another one (or another program) changed them.
class TTable : public QObject {
    Q_OBJECT
public:
    using TBookmark = qint64;
    using THook = std::function<void(TTable&)>;
    enum TLocateOption { loNone = 0, loCaseInsensitive = 1, loPartialKey = 2 };
    Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)

    // Reads the table's stored definition; throws EQvError when the table does not exist.
    TTable(TDatabase& db, const QString& tableName, QObject* parent = nullptr);
    ~TTable() override;

    TDatabase& Database() const { return m_db; }
    const QString& TableName() const { return m_def.TableName; }
    const TTableDef& Definition() const { return m_def; }

    void Open();
    void Close();
    bool Active() const { return m_state != TDataSetState::Inactive; }
    TDataSetState State() const { return m_state; }

    // Fields
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField* Field(int index) const { return m_fields[static_cast<size_t>(index)].get(); }
    TField* FindField(const QString& name) const;
    // Throws EQvError for an unknown name.
    TField* FieldByName(const QString& name) const;
    TField& operator[](const QString& name) const { return *FieldByName(name); }
    TField* AddLookupField(const QString& name, const QString& keyFields, TTable* lookupDataSet,
                           const QString& lookupKeyFields, const QString& resultField, TFieldType type,
                           int size = 0);
    TField* AddCalcField(const QString& name, TFieldType type, int size = 0);

    // Index order. "" and "PrimaryKey" are the primary index.
    void SetIndexName(const QString& name);
    QString IndexName() const { return m_indexName; }
    const TIndexDef* CurrentIndex() const;
    QStringList IndexFieldNames() const;

    // A range on the leading fields of the current index, both ends included.
    void SetRange(const QVariantList& startValues, const QVariantList& endValues);
    void CancelRange();
    bool HasRange() const { return m_hasRange; }

    void SetFilter(const TTableFilter& filter);
    void ClearFilter();
    bool Filtered() const { return !m_filter.IsEmpty(); }
    const TTableFilter& Filter() const { return m_filter; }

    // Moving
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty();
    int RecordCount();
    int RecNo(); // 1-based; 0 when there is no current record
    void SetRecNo(int recNo);

    TBookmark GetBookmark() const { return m_bufferId; }
    bool GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark);

    // Searching. Locate finds the first record in index order whose fields match.
    bool Locate(const QString& fields, const QVariantList& values, TLocateOptions options = loNone);
    // Exact match on the leading fields of the current index.
    bool FindKey(const QVariantList& values);
    // The first record whose key is not before the values (the last record when all are).
    void FindNearest(const QVariantList& values);
    // Moves to the first record, from the current one on in the current order and round from the
    // first after the last, one of whose text fields holds the text as it is shown, without
    // regard to case. False, with the cursor where it was, when no record does; wrapped tells
    // whether the record found lies before the one the search began at.
    bool SearchText(const QString& text, bool* wrapped = nullptr);
    // A value of another record, found by key fields; the cursor does not move.
    QVariant Lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField);
    // Every value of one key field with its result, keyed as the lookup fields' caches key them:
    // by the stored text, or (when integer is given) by whole-number keys.
    void LookupMap(const QString& keyField, const QString& resultField, QHash<QString, QVariant>* text,
                   QHash<qint64, QVariant>* integer = nullptr);

    // Editing
    // A new record; defaults, when given, fill it after the OnNewRecord rules and count as
    // untouched like theirs (a record nobody changed further is let go, not saved).
    void Insert(const THook& defaults = {});
    void Append() { Insert(); }
    void Edit();
    // Saves the record. A record another user changed since it was read is not written over:
    // EQvRecordChanged says what they changed, and the edit stays open.
    void Post();
    // Saves the whole record as it is, over what another user changed meanwhile.
    void PostOverwriting();
    // Gives up the edit and reads the record as it is stored now.
    void ReloadRecord();
    void Cancel();
    void Delete();
    void Refresh();
    bool Modified() const { return m_modified; }
    // Ends a pending edit: posts it when something was changed, cancels it otherwise.
    void CheckBrowseMode();
    // A new record is given up rather than saved, when it is left, while this field is empty
    // (a membership whose group is not chosen yet). Post still saves it when asked.
    QString NewRecordKey;
    bool NewRecordLacksKey() const;
    // Controls that hold typed text not yet in the record write it when asked: first thing
    // when the record is posted. A handler goes with its owner.
    void AddUpdateRecordHandler(QObject* owner, std::function<void()> handler);
    void RemoveUpdateRecordHandler(QObject* owner);
    void UpdateRecord();

    // Rules, run in the order they were added.
    QVector<THook> OnNewRecord, BeforeInsert, BeforeEdit, BeforePost, AfterPost, BeforeDelete, AfterDelete,
        OnCalcFields, AfterScroll, AfterCancel;
    // Rules run once the record is written or deleted, inside the same transaction: what other
    // rows derive from it (a meeting's counts from its attendance) is stored with it, or not at all.
    QVector<THook> AfterWrite;
    // Reasons the current record may not be deleted (rows of other tables refer to it): an
    // empty text when it may. Delete checks them inside its transaction and refuses with the
    // first reason; a window can ask first, before it asks the user.
    // A short text that tells a record apart from others with the same name (a person's
    // household, birth year and envelope), for lists that show namesakes; position as ValueAt.
    std::function<QString(TTable&, int position)> RecordDetail;
    using TDeleteCheck = std::function<QString(TTable&)>;
    QVector<TDeleteCheck> DeleteChecks;
    QString DeleteRefusal();

    // Random access for grids: the value of a field at a position in the current order,
    // without moving the cursor.
    QVariant ValueAt(int position, int fieldIndex);
    TBookmark BookmarkAt(int position);

    // Keeps the signals quiet while a long operation walks the table.
    void DisableControls() { ++m_controlsDisabled; }
    // Whether a long operation is walking the table (and sees to what its rules would do row by
    // row once at its end).
    bool ControlsDisabled() const { return m_controlsDisabled > 0; }
    // Lets go of the statement of a walk in progress (before the structure of tables changes).
    void ResetStream();
    void EnableControls();

    // How many record numbers a (re)load reads at first; the rest are read when something
    // needs them. For tuning and tests; applies to later loads.
    static void SetIdWindow(int rows);
    static int IdWindow();
    // How many record numbers a (re)load of this object reads at first: the window, or on a
    // server at most ServerIdWindow (a walk reads on from the last row read, a block at a time).
    int FirstRead() const;
    static constexpr int ServerIdWindow = 1024;

Q_SIGNALS:
    void StateChanged();
    void RecordChanged();       // another record became current, or the current one was re-read
    void FieldChanged(TField*); // a field of the record being edited changed
    void RowsChanged();         // the rows or their order changed

private:
    friend class TField;
    using TRow = TRowFetcher::TRow;

    void prepare();
    void post(bool overwrite);
    void checkNotChanged(const QVector<QVariant>& stored, bool overwrite);
    // A statement with its parameters bound; a failure is raised with the given text.
    std::unique_ptr<TDbStatement> prepareBound(const QString& sql, const QVariantList& params,
                                               const QString& what);
    // Which rows the object shows: its index, range and filter.
    TRowSelection selection() const;
    bool isFresh(bool external);
    // With all, the whole list of record numbers is there afterwards.
    void ensureFresh(bool external, bool all = false);
    // Reads the list again, the first window of it unless all, and keeps the current record.
    void reloadKeeping(bool all);
    void reloadIds(bool all = false);
    QVector<qint64> readIds(int limit);
    // Reads the rest of the list of record numbers. A change since the window was read makes it
    // a full reload, unless reload is false (the list is then replaced and the current position
    // follows its record).
    void ensureAllIds(bool reload = true);
    // The next record number after the loaded part, read with the rows that follow it; false
    // when the list is to be read whole instead.
    bool readOn();
    // The end of the list without its middle: the number of records and the last window of
    // record numbers, so that the last record is reached without reading the whole order.
    void readTail();
    // The position of a record, reading the rest of the list when it is not in the loaded part.
    int findPosition(qint64 id);
    // Where the cursor goes after a reload: the kept record, else near where it was.
    int placeAfterReload(qint64 keep, int oldPos);
    // The first position whose key is not before the values.
    int lowerBound(const QVariantList& values, int count);
    // The records holding the text, found by one statement; false when a text field cannot be
    // searched that way (a calculated one without SearchSql, a lookup into another database).
    bool searchMatches(const QString& text, QSet<qint64>& matches);
    bool recordHolds(const QString& text);
    void setPosition(int pos, bool emitScroll = true);
    void loadBuffer(qint64 id, const TRow* row);
    // Reads the record afresh into the buffer; false when it is no longer stored.
    bool refreshBuffer(qint64 id);
    void runCalc(QVector<QVariant>& buffer);
    void runHooks(const QVector<THook>& hooks);
    QVariant fieldValue(const TField* f) const;
    QVariant lookupValue(const TField* f, const QVector<QVariant>& buffer) const;
    // Counts a key the lookup field had to look up on its own; the count starts again when the
    // program returns to its event loop.
    int countMiss(const TField* f) const;
    void setFieldValue(TField* f, const QVariant& value);
    int compareKey(const TRow& row, const QVariantList& key, int count) const;
    void checkActive() const;
    void setState(TDataSetState s);
    int dataFieldIndex(const QString& name) const;

    TDatabase& m_db;
    TTableDef m_def;
    TTableSql m_sql; // the statement texts
    std::vector<std::unique_ptr<TField>> m_fields;
    QHash<QString, TField*> m_fieldsByName; // by the upper-case name
    void nameField(TField* field);
    int m_dataCount = 0;
    int m_autoIncField = -1;

    QString m_indexName;
    bool m_hasRange = false;
    QVariantList m_rangeStart, m_rangeEnd;
    TTableFilter m_filter;

    TDataSetState m_state = TDataSetState::Inactive;
    TRowIdList m_ids; // the record numbers in the current order
    bool m_listValid = false;
    quint64 m_seenTable = 0, m_seenGlobal = 0;
    const quint64* m_counter = nullptr; // the database's change counter of this table
    int m_pos = -1;
    bool m_bof = true, m_eof = true;

    std::unique_ptr<TRowFetcher> m_rows; // reads the rows and keeps them
    QVector<QVariant> m_buffer;          // data fields then calculated fields
    QVector<QVariant>* m_active = &m_buffer;
    qint64 m_bufferId = 0;
    // The count of other programs' saves (TDatabase::ExternalChangeCount) no later than the
    // moment the record in the buffer was read: what the screen shows is at least that old.
    quint64 m_bufferSeen = 0;
    QVector<QVariant> m_saved; // the record before editing
    QVector<bool> m_changed;
    bool m_modified = false;
    int m_controlsDisabled = 0;
    QVector<QPair<QPointer<QObject>, std::function<void()>>> m_updateRecord;
    static constexpr int LookupMissesBeforeMap = 64;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TTable::TLocateOptions)

// Finds the field; when found, gives it the label (unless empty) and the visibility.
// A missing field is ignored.
void SetFieldDisplay(TTable& table, const QString& fieldName, const QString& label, bool visible);
// "PrimaryKey" selects the primary index; any other name that index.
void SelectIndex(TTable& table, const QString& indexName);
