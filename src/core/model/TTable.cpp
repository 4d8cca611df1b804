/*
 * Keeps one database table as an ordered list of record numbers with a cursor in it, and the
 * current record's values in a buffer in their stored form. A move first compares change counters
 * to see whether the list is still good, re-reads it if not, then goes through setPosition, which
 * loads the buffer and runs the calculated fields. At first just a window of the list is read; its
 * end or the whole of it follows when a call needs it. An edit works on the buffer against a saved
 * copy, and post checks and writes it in one transaction. Lookup fields are answered through the
 * other table's own object, with caches that are dropped when that table's counters move.
 */
#include "core/model/TTable.h"

#include "core/model/EQvError.h"
#include "core/model/EQvRecordChanged.h"
#include "core/model/TAuditStamp.h"
#include "core/model/TDatabase.h"

#include <QCoreApplication>

#include <limits>

namespace {

// Runs a statement to its next row, telling a failure as part of what the table was doing.
bool step(TDbStatement& st, const QString& what) {
    try {
        return st.Step();
    } catch (const EQvDbError& e) {
        throw e.Reworded(what);
    }
}

// Opening a large table reads only this many record numbers; most views never go further.
int idWindow = 4096;

} // namespace

// Data fields are made in the order of the definition, so a data field's index is also its column
// in a stored row and its place in m_def.Fields. Much of the code below relies on these three
// agreeing.
TTable::TTable(TDatabase& db, const QString& tableName, QObject* parent)
    : QObject(parent), m_db(db), m_def(db.ReadTableDef(tableName)), m_sql(db.Engine(), m_def) {
    for (const TFieldDef& f : m_def.Fields) {
        const int index = static_cast<int>(m_fields.size());
        m_fields.emplace_back(new TField(this, index, f.Name, f.Type, f.Size, TField::fkData));
        nameField(m_fields.back().get());
        m_fields.back()->SetRequired(f.Required);
        if (f.Type == TFieldType::AutoInc)
            m_autoIncField = index;
    }
    // The border between the two kinds of field: indexes below it are stored columns, indexes from
    // it on are lookup and calculated fields, which are appended later and never written.
    m_dataCount = static_cast<int>(m_fields.size());
    m_buffer.resize(m_dataCount);
    // The counter is kept by pointer, so isFresh sees a newly noted change by reading it, without
    // asking the database object again.
    m_counter = db.ChangeCounter(m_def.TableName);
    m_rows = std::make_unique<TRowFetcher>(db.Engine(), m_sql, m_dataCount, this);
    db.RegisterTable(this);
}

TTable::~TTable() {
    Close();
    m_db.UnregisterTable(this);
}

// Prepares a statement and binds the values in order; parameter places count from 1 while the list
// counts from 0. Failures in both steps are reworded here, those of running the statement in
// step().
std::unique_ptr<TDbStatement> TTable::prepareBound(const QString& sql, const QVariantList& params,
                                                   const QString& what) {
    try {
        auto st = m_db.Engine().Prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            st->Bind(i + 1, params[i]);
        return st;
    } catch (const EQvDbError& e) {
        throw e.Reworded(what);
    }
}

void TTable::checkActive() const {
    if (m_state == TDataSetState::Inactive)
        throw EQvError(
            QStringLiteral("Cannot perform this operation on a closed table (%1).").arg(TableName()));
}

// Tells listeners only of a real change, and not while controls are disabled. Open, Close and
// runCalc set m_state directly, because they announce the change at a moment of their own or not
// at all.
void TTable::setState(TDataSetState s) {
    if (m_state == s)
        return;
    m_state = s;
    if (!m_controlsDisabled)
        Q_EMIT StateChanged();
}

void TTable::nameField(TField* field) {
    // The first field of a name is the one found by it.
    const QString key = field->FieldName().toUpper();
    if (!m_fieldsByName.contains(key))
        m_fieldsByName.insert(key, field);
}

TField* TTable::FindField(const QString& name) const {
    // Rules ask for fields by name on every row: the usual upper-case spelling is found at once.
    if (TField* f = m_fieldsByName.value(name))
        return f;
    return m_fieldsByName.value(name.toUpper());
}

TField* TTable::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f)
        throw EQvError(QStringLiteral("%1: Field '%2' not found").arg(TableName(), name));
    return f;
}

// Returns an index that may be used on a stored row. A lookup or calculated field is refused with
// the same message as a missing one, since its index lies past the row's columns.
int TTable::dataFieldIndex(const QString& name) const {
    TField* f = FindField(name);
    if (!f || f->FieldKind() != TField::fkData)
        throw EQvError(QStringLiteral("%1: Field '%2' not found").arg(TableName(), name));
    return f->Index();
}

TField* TTable::AddLookupField(const QString& name, const QString& keyFields, TTable* lookupDataSet,
                               const QString& lookupKeyFields, const QString& resultField, TFieldType type,
                               int size) {
    if (FindField(name))
        throw EQvError(QStringLiteral("%1: Duplicate field name '%2'").arg(TableName(), name));
    // The key fields must be stored columns of this table. They are checked before the field is
    // appended, so a wrong name leaves the field list as it was.
    for (const QString& k : keyFields.split(QLatin1Char(';')))
        dataFieldIndex(k.trimmed());
    const int index = static_cast<int>(m_fields.size());
    m_fields.emplace_back(new TField(this, index, name, type, size, TField::fkLookup));
    nameField(m_fields.back().get());
    TField* f = m_fields.back().get();
    f->KeyFields = keyFields;
    f->LookupDataSet = lookupDataSet;
    f->LookupKeyFields = lookupKeyFields;
    f->LookupResultField = resultField;
    // The buffer needs a place for the new field; fieldValue gives an empty value for an index
    // beyond its end.
    m_buffer.resize(FieldCount());
    return f;
}

// The field has no value until the OnCalcFields hooks run for a row, which happens when a row is
// loaded or a stored field is changed.
TField* TTable::AddCalcField(const QString& name, TFieldType type, int size) {
    if (FindField(name))
        throw EQvError(QStringLiteral("%1: Duplicate field name '%2'").arg(TableName(), name));
    const int index = static_cast<int>(m_fields.size());
    m_fields.emplace_back(new TField(this, index, name, type, size, TField::fkCalculated));
    nameField(m_fields.back().get());
    m_buffer.resize(FieldCount());
    return m_fields.back().get();
}

// An empty name and PrimaryKey both mean the primary index. A primary index is not found by its
// own name, and null means that the table has no index fitting the chosen name.
const TIndexDef* TTable::CurrentIndex() const {
    for (const TIndexDef& i : m_def.Indexes) {
        if (m_indexName.isEmpty() ||
            m_indexName.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0) {
            if (i.IsPrimary())
                return &i;
        } else if (!i.IsPrimary() && i.Name.compare(m_indexName, Qt::CaseInsensitive) == 0) {
            return &i;
        }
    }
    return nullptr;
}

QStringList TTable::IndexFieldNames() const {
    const TIndexDef* i = CurrentIndex();
    return i ? i->FieldList() : QStringList();
}

void TTable::SetIndexName(const QString& name) {
    const QString old = m_indexName;
    // CurrentIndex works from m_indexName, so the new name is put in place to be tried, and the
    // old one comes back if no index has it. An empty name is accepted even when there is no
    // primary index.
    m_indexName = name;
    if (!name.isEmpty() && !CurrentIndex()) {
        m_indexName = old;
        throw EQvError(QStringLiteral("%1: Index '%2' not found").arg(TableName(), name));
    }
    // The range values stand for the fields of the former index and would be compared with the
    // wrong columns under the new one.
    m_hasRange = false;
    m_listValid = false;
    // During an edit the list is only marked as out of date, and is read in the new order at the
    // next look in browse mode. In browse mode the current record is kept if it is still listed,
    // otherwise the first one is taken.
    if (Active() && m_state == TDataSetState::Browse) {
        const qint64 keep = m_bufferId;
        reloadIds();
        const int p = findPosition(keep);
        setPosition(p >= 0 ? p : (m_ids.IsEmpty() ? -1 : 0));
        m_bof = m_eof = false;
        if (m_ids.IsEmpty())
            m_bof = m_eof = true;
    }
}

TRowSelection TTable::selection() const {
    TRowSelection s;
    s.Index = CurrentIndex();
    s.HasRange = m_hasRange;
    if (m_hasRange) {
        s.RangeStart = m_rangeStart;
        s.RangeEnd = m_rangeEnd;
    }
    s.Filter = m_filter;
    return s;
}

void TTable::prepare() {
    m_rows->Prepare(QStringLiteral("Unable to read table ") + TableName());
}

void TTable::ResetStream() {
    m_rows->ResetStream();
}

void TTable::Open() {
    if (Active())
        return;
    if (!m_db.IsOpen())
        throw EQvError(QStringLiteral("Unable to open table %1: no dataset is open.").arg(TableName()));
    // Set without setState, so that StateChanged goes out only after the first record is in the
    // buffer. If the reading fails, the statements are released and the table is closed again
    // before the error goes on.
    m_state = TDataSetState::Browse;
    try {
        prepare();
        reloadIds();
    } catch (...) {
        m_rows->Release();
        m_state = TDataSetState::Inactive;
        throw;
    }
    setPosition(m_ids.IsEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_ids.IsEmpty();
    if (!m_controlsDisabled) {
        Q_EMIT StateChanged();
        Q_EMIT RowsChanged();
    }
}

// An edit in progress is not saved here; its values are dropped with the buffer. A caller that
// wants them kept has to call Post or CheckBrowseMode first.
void TTable::Close() {
    if (!Active())
        return;
    m_rows->Release();
    m_rows->Clear();
    m_ids.Clear();
    m_listValid = false;
    m_pos = -1;
    m_bufferId = 0;
    // Emptied but not shortened: the places of lookup and calculated fields must still be there
    // when the table is opened again.
    m_buffer.fill(QVariant());
    m_state = TDataSetState::Inactive;
    if (!m_controlsDisabled)
        Q_EMIT StateChanged();
}

void TTable::SetIdWindow(int rows) {
    // At least one row, because an empty window would look like an empty table to IsEmpty. The
    // value is shared by all tables of the program and counts from their next read.
    idWindow = qMax(1, rows);
}

int TTable::IdWindow() {
    return idWindow;
}

int TTable::FirstRead() const {
    // An engine that streams its rows gets the whole window, another one at most ServerIdWindow,
    // or less if the window was set smaller.
    return m_db.Engine().StreamsRows() ? idWindow : qMin(idWindow, ServerIdWindow);
}

// Reads record numbers in the order of the present index, range and filter. A negative limit reads
// them all, and then the size of the former list serves as the guess for the memory to reserve.
QVector<qint64> TTable::readIds(int limit) {
    QVariantList params;
    const QString sql = m_sql.Ids(selection(), params, limit);
    const QString what = QStringLiteral("Unable to read table ") + TableName();
    auto st = prepareBound(sql, params, what);
    QVector<qint64> ids;
    ids.reserve(limit >= 0 ? qMin(limit, 1024) : qMax(m_ids.Size(), 1024));
    while (step(*st, what))
        ids.append(st->Int64(0));
    return ids;
}

// Replaces the list but leaves m_pos and the buffer alone, so each caller has to find its place
// again and call setPosition. With a window of 4096, 4095 numbers prove that the list is complete;
// exactly 4096 do not, even if the table ends there.
void TTable::reloadIds(bool all) {
    const TRowSelection s = selection();
    QVariantList params;
    const QString rows = m_sql.Rows(s, params);
    // Counters first: a change during the read makes the next look re-read again.
    m_seenTable = *m_counter;
    m_seenGlobal = m_db.GlobalChangeCount();
    // The statement for walking the rows is built from the same selection as the record numbers,
    // so that both follow one order, range and filter.
    m_rows->SetOrderedRead(rows, params);
    const int window = all ? -1 : FirstRead();
    QVector<qint64> ids = readIds(window);
    // A window that came back short holds the whole list.
    const bool complete = window < 0 || ids.size() < window;
    m_ids.Assign(std::move(ids), complete);
    // Rows cached before this read may be older than the new list, so they go with the old one.
    m_rows->Clear();
    m_listValid = true;
    if (!m_controlsDisabled)
        Q_EMIT RowsChanged();
}

// Completes a partly loaded list. With reload set, a list that is out of date in browse mode is
// read anew and the cursor follows its record. Callers in the middle of a move or a deletion pass
// false, so that no second move with its hooks starts inside theirs.
void TTable::ensureAllIds(bool reload) {
    if (m_ids.Complete() || m_state == TDataSetState::Inactive)
        return;
    if (reload && m_state == TDataSetState::Browse && !isFresh(true)) {
        reloadKeeping(true);
        return;
    }
    // Remembered before the list is replaced, as the number at m_pos may be another record's
    // afterwards.
    const qint64 keep = m_ids.Value(m_pos);
    QVector<qint64> ids = readIds(-1);
    // Unchanged, the loaded part is the start of the whole list: positions, the cache and a walk
    // in progress stay as they are.
    const bool changed = !isFresh(true);
    m_ids.Assign(std::move(ids), true);
    if (changed) {
        // The counters stay behind, so the next look in browse mode reads the list again.
        m_rows->ResetStream();
        // The cursor goes to its record's new place. If that record is gone, it keeps the old
        // place, cut to the new end, which gives -1 for an empty list.
        const int p = m_ids.PositionOf(keep, m_pos);
        m_pos = p >= 0 ? p : qMin(m_pos, m_ids.Size() - 1);
    }
}

// Tries to lengthen the loaded part without reading the whole list. On false, Next falls back to
// ensureAllIds.
bool TTable::readOn() {
    // A walk reading the ordered rows goes on with its own next row, row by row: nothing else
    // is asked.
    if (m_db.Engine().StreamsRows()) {
        static const TRowSelection walkGoesOn;
        return m_rows->ReadOn(m_ids, walkGoesOn);
    }
    // Read on from the last row: rows another workstation saved since the list was read could
    // come twice, so the list is then read again whole.
    return isFresh(true) && m_rows->ReadOn(m_ids, selection());
}

// Makes the end of the list known for Last without reading the middle. With 4096 numbers loaded
// and a window of 4096, a table of 8000 is read whole, while for one of 1,000,000 only the last
// 4096 are read and the middle stays a gap.
void TTable::readTail() {
    if (m_ids.LengthKnown())
        return;
    const TRowSelection s = selection();
    const QString what = QStringLiteral("Unable to read table ") + TableName();
    QVariantList params;
    auto st = prepareBound(m_sql.Count(s, params), params, what);
    const qint64 count = step(*st, what) ? st->Int64(0) : 0;
    // No more than another window: the whole list, in one read.
    const int window = FirstRead();
    // The sum is made in 64 bits so that it cannot overflow. A count too large for an int cannot
    // be given to PutTail and takes the other way too.
    if (count <= m_ids.Size() + qint64(window) || count > std::numeric_limits<int>::max()) {
        ensureAllIds();
        return;
    }
    params.clear();
    st = prepareBound(m_sql.Ids(s, params, window, true), params, what);
    QVector<qint64> lastFirst;
    lastFirst.reserve(window);
    while (step(*st, what))
        lastFirst.append(st->Int64(0));
    // The numbers were read from the end backwards; together with the count they fix the length of
    // the list and the places of its last records.
    m_ids.PutTail(static_cast<int>(count), lastFirst);
}

// Finds a record's place by its number; 0 stands for no record. Not finding it in a partly loaded
// list proves nothing, so the whole list is read before the answer is -1.
int TTable::findPosition(qint64 id) {
    if (id == 0)
        return -1;
    int p = m_ids.PositionOf(id, m_pos);
    if (p < 0 && !m_ids.Complete()) {
        ensureAllIds();
        p = m_ids.PositionOf(id, m_pos);
    }
    return p;
}

// The place for the cursor after a re-read: that of its record or, if that is gone, the old place,
// where the following record now stands. If place 7 of 8 records is gone, the result is 6. An old
// place of -1 becomes 0 once there are rows.
int TTable::placeAfterReload(qint64 keep, int oldPos) {
    const int p = findPosition(keep);
    if (p >= 0)
        return p;
    // The old place may lie beyond the part just read, and cutting it to the window would throw
    // the cursor far back.
    if (oldPos >= m_ids.Size() || m_ids.InGap(oldPos))
        ensureAllIds();
    return m_ids.IsEmpty() ? -1 : qBound(0, oldPos, m_ids.Size() - 1);
}

// Without external, only the table's own counter is compared, which is what single steps like Next
// and Prior ask for. With it, the database-wide count is compared as well, so that saves by other
// programs are noticed too.
bool TTable::isFresh(bool external) {
    if (!m_listValid || *m_counter != m_seenTable)
        return false;
    return !external || m_db.GlobalChangeCount() == m_seenGlobal;
}

void TTable::ensureFresh(bool external, bool all) {
    checkActive();
    if (m_state != TDataSetState::Browse || isFresh(external)) {
        // An edit in progress keeps its record.
        if (all)
            ensureAllIds();
        return;
    }
    reloadKeeping(all);
}

void TTable::reloadKeeping(bool all) {
    const qint64 keep = m_bufferId;
    const int oldPos = m_pos;
    reloadIds(all);
    const int p = placeAfterReload(keep, oldPos);
    // The buffer is loaded anew in either case, but the scroll hooks and RecordChanged run only
    // when the cursor ended on another record.
    setPosition(p, p >= 0 && m_ids.Value(p) != keep);
    if (m_ids.IsEmpty())
        m_bof = m_eof = true;
}

void TTable::runHooks(const QVector<THook>& hooks) {
    for (const THook& h : hooks)
        h(*this);
}

void TTable::runCalc(QVector<QVariant>& buffer) {
    if (OnCalcFields.isEmpty())
        return;
    // Calculated places are emptied first. A hook that sets no value for this row would otherwise
    // leave the value of the row before it.
    for (int i = m_dataCount; i < FieldCount(); ++i)
        if (m_fields[static_cast<size_t>(i)]->FieldKind() == TField::fkCalculated)
            buffer[i] = QVariant();
    QVector<QVariant>* prev = m_active;
    const TDataSetState prevState = m_state;
    // While the hooks run, m_active points to the given buffer and the state is CalcFields. Fields
    // read and set by the hooks then belong to this row, which need not be the current one, and
    // setFieldValue refuses to change stored fields. Both are put back on an error as well.
    m_active = &buffer;
    m_state = TDataSetState::CalcFields;
    try {
        runHooks(OnCalcFields);
    } catch (...) {
        m_active = prev;
        m_state = prevState;
        throw;
    }
    m_active = prev;
    m_state = prevState;
}

// Fills the buffer from one of three sources: the row of a walk, which is swapped in, a cached
// row, which is copied, or no row at all, which leaves all fields empty. The calculated fields
// follow in each case.
void TTable::loadBuffer(qint64 id, const TRow* row) {
    m_bufferId = id;
    // Rows come from the list read then or from reads after it.
    m_bufferSeen = m_seenGlobal >> TDatabase::ExternalShift;
    if (m_rows->IsWalkRow(row)) {
        // A row read in order is used once: it becomes the buffer instead of being copied.
        const qsizetype size = m_buffer.size();
        // After the swap the fetcher holds the former buffer's values, so the row passed in must
        // not be read again here. The resize brings back the places for lookup and calculated
        // fields.
        m_buffer.swap(m_rows->WalkRow());
        m_buffer.resize(size);
        for (qsizetype i = m_dataCount; i < size; ++i)
            m_buffer[i] = QVariant();
    } else if (row) {
        for (int i = 0; i < m_dataCount; ++i)
            m_buffer[i] = (*row)[i];
        for (int i = m_dataCount; i < m_buffer.size(); ++i)
            m_buffer[i] = QVariant();
    } else {
        m_buffer.fill(QVariant());
    }
    runCalc(m_buffer);
}

// The one way by which the cursor moves with its buffer. A place outside the list becomes -1 with
// an empty record. It neither settles an edit in progress nor touches m_bof and m_eof, so callers
// do the first before it and the second after it.
void TTable::setPosition(int pos, bool emitScroll) {
    // The middle of the list is read when a move reaches it.
    if (m_ids.InGap(pos))
        ensureAllIds(false);
    // Taken after ensureAllIds, which may itself shift m_pos when the list turned out to have
    // changed.
    const int from = m_pos;
    m_pos = pos;
    if (pos < 0 || pos >= m_ids.Size()) {
        m_pos = -1;
        loadBuffer(0, nullptr);
    } else {
        const TRow* row = m_rows->Fetch(m_ids, pos, from);
        loadBuffer(m_ids.At(pos), row);
    }
    if (emitScroll) {
        runHooks(AfterScroll);
        if (!m_controlsDisabled)
            Q_EMIT RecordChanged();
    }
}

// Ends an edit before a move. If Post throws, the error leaves this method with the table still
// editing, so the caller's move does not take place and the entered values stay.
void TTable::CheckBrowseMode() {
    checkActive();
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    // Controls may still hold text that has not reached the buffer. It has to arrive before
    // m_modified is looked at, or the last entry could be dropped as no change.
    UpdateRecord();
    // A record nobody changed is let go rather than saved: an untouched new record would
    // otherwise become an empty row.
    if (m_modified && !NewRecordLacksKey())
        Post();
    else
        Cancel();
}

// True for a new record whose NewRecordKey field is still empty. CheckBrowseMode cancels such a
// record even if other fields were filled in; a direct Post does not ask this.
bool TTable::NewRecordLacksKey() const {
    return m_state == TDataSetState::Insert && !NewRecordKey.isEmpty() && FieldByName(NewRecordKey)->IsNull();
}

void TTable::AddUpdateRecordHandler(QObject* owner, std::function<void()> handler) {
    // An owner has one handler at a time: adding another replaces the first and puts it at the end
    // of the order.
    RemoveUpdateRecordHandler(owner);
    m_updateRecord.append({QPointer<QObject>(owner), std::move(handler)});
}

void TTable::RemoveUpdateRecordHandler(QObject* owner) {
    // Entries whose owner no longer exists are cleared out on the same pass.
    m_updateRecord.removeIf([owner](const auto& h) { return h.first == owner || h.first.isNull(); });
}

void TTable::UpdateRecord() {
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    // Runs over a copy, so a handler may add or remove handlers while the loop goes on. An owner
    // destroyed meanwhile shows as null and is skipped.
    for (const auto& [owner, handler] : QVector(m_updateRecord))
        if (owner)
            handler();
}

void TTable::First() {
    CheckBrowseMode();
    ensureFresh(true);
    setPosition(m_ids.IsEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_ids.IsEmpty();
}

// Needs only the end of the list, so the middle may stay unread. In an empty table the place
// becomes -1 and both end flags are set.
void TTable::Last() {
    CheckBrowseMode();
    ensureFresh(true);
    readTail();
    setPosition(m_ids.Size() - 1);
    m_eof = true;
    m_bof = m_ids.IsEmpty();
}

void TTable::Next() {
    CheckBrowseMode();
    ensureFresh(false);
    // The end of the loaded part is not the end of the table until the length is known. First the
    // list is lengthened by readOn, and only if that fails is it read whole.
    if (m_pos + 1 >= m_ids.Size() && !m_ids.LengthKnown() && !readOn())
        ensureAllIds();
    if (m_pos + 1 < m_ids.Size()) {
        setPosition(m_pos + 1);
        m_bof = m_eof = false;
    } else {
        // The cursor stays on the last record and just the flag tells the end. With three records
        // and the cursor on the third, a further Next changes nothing but m_eof.
        m_eof = true;
        if (m_ids.IsEmpty())
            m_bof = true;
    }
}

// Needs no further reading in front, as the loaded part starts with the first record of the order.
void TTable::Prior() {
    CheckBrowseMode();
    ensureFresh(false);
    if (m_pos > 0) {
        setPosition(m_pos - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
        if (m_ids.IsEmpty())
            m_eof = true;
    }
}

// Moves as far as the list allows and returns the distance really moved. From place 7 of 10
// records, 5 leads to place 9, returns 2 and sets m_eof. A distance of 2 reaches the same record
// but leaves m_eof unset, because the whole distance was possible.
int TTable::MoveBy(int distance) {
    CheckBrowseMode();
    ensureFresh(false);
    // Added in 64 bits, so that a very large distance cannot wrap round and turn into a move the
    // other way.
    if (distance > 0 && static_cast<qint64>(m_pos) + distance >= m_ids.Size() && !m_ids.LengthKnown())
        ensureAllIds();
    if (m_ids.IsEmpty())
        return 0;
    const int target =
        static_cast<int>(qBound<qint64>(0, static_cast<qint64>(m_pos) + distance, qint64(m_ids.Size()) - 1));
    const int moved = target - m_pos;
    if (moved != 0)
        setPosition(target);
    m_bof = distance < 0 && moved != distance;
    m_eof = distance > 0 && moved != distance;
    return moved;
}

bool TTable::IsEmpty() {
    checkActive();
    ensureFresh(false);
    return m_ids.IsEmpty(); // the first window answers this
}

// The number of records in the present range and filter. A known length is enough, even with the
// middle unread; otherwise the whole list is read.
int TTable::RecordCount() {
    checkActive();
    ensureFresh(false);
    if (!m_ids.LengthKnown())
        ensureAllIds();
    return m_ids.Size();
}

// Counts from 1. The result is 0 for a new record that is not saved yet, and for an empty table,
// where m_pos is -1.
int TTable::RecNo() {
    checkActive();
    if (m_state == TDataSetState::Insert)
        return 0;
    ensureFresh(false);
    return m_pos + 1;
}

void TTable::SetRecNo(int recNo) {
    CheckBrowseMode();
    ensureFresh(false);
    if (recNo > m_ids.Size() && !m_ids.LengthKnown())
        ensureAllIds();
    // A number outside the table is passed over without an error, and the cursor and its flags
    // stay as they are.
    if (recNo < 1 || recNo > m_ids.Size())
        return;
    setPosition(recNo - 1);
    m_bof = m_eof = false;
}

// A bookmark is the record's number and not its place, so it still finds the record after the list
// was sorted or filtered anew.
bool TTable::GotoBookmark(TBookmark bookmark) {
    CheckBrowseMode();
    ensureFresh(false);
    const int p = findPosition(bookmark);
    if (p < 0)
        return false;
    // The current record stays as read: it is what the screen shows, and an edit stands on it.
    if (p != m_pos || bookmark != m_bufferId)
        setPosition(p);
    m_bof = m_eof = false;
    return true;
}

bool TTable::BookmarkValid(TBookmark bookmark) {
    checkActive();
    ensureFresh(false);
    return findPosition(bookmark) >= 0;
}

// The values belong to the fields of the present index, in its order. An edit in progress is
// settled before the new range counts, and the cursor goes to the first record of the range.
void TTable::SetRange(const QVariantList& startValues, const QVariantList& endValues) {
    CheckBrowseMode();
    m_hasRange = true;
    m_rangeStart = startValues;
    m_rangeEnd = endValues;
    reloadIds();
    setPosition(m_ids.IsEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_ids.IsEmpty();
}

void TTable::CancelRange() {
    if (!m_hasRange)
        return;
    m_hasRange = false;
    // On a closed table only the flag changes; the next Open then reads without the range.
    if (Active()) {
        CheckBrowseMode();
        const qint64 keep = m_bufferId;
        reloadIds();
        const int p = findPosition(keep);
        setPosition(p >= 0 ? p : (m_ids.IsEmpty() ? -1 : 0));
        m_bof = m_eof = m_ids.IsEmpty();
    }
}

void TTable::SetFilter(const TTableFilter& filter) {
    // Checked before it is applied: a filter naming a missing field changes nothing.
    QVariantList params;
    TRowSelection check;
    check.Filter = filter;
    m_sql.Where(check, params);
    m_filter = filter;
    if (Active()) {
        CheckBrowseMode();
        const qint64 keep = m_bufferId;
        // The filter may have taken out the current record. It is then replaced by the first
        // record that is left, or by none.
        reloadIds();
        const int p = findPosition(keep);
        setPosition(p >= 0 ? p : (m_ids.IsEmpty() ? -1 : 0));
        m_bof = m_eof = m_ids.IsEmpty();
    }
}

void TTable::ClearFilter() {
    SetFilter(TTableFilter());
}

// The database searches within the present range and filter and returns a record number, which
// findPosition turns into a place. That can mean reading the whole list. If nothing is found, the
// cursor is not moved to another record by the search.
bool TTable::Locate(const QString& fields, const QVariantList& values, TLocateOptions options) {
    CheckBrowseMode();
    ensureFresh(true);
    QVariantList params;
    const QString sql =
        m_sql.Locate(selection(), fields.split(QLatin1Char(';'), Qt::SkipEmptyParts), values,
                     options.testFlag(loCaseInsensitive), options.testFlag(loPartialKey), params);
    // An empty statement means that there is nothing to ask the database for, so the answer is no
    // match.
    if (sql.isEmpty())
        return false;
    const QString what = QStringLiteral("Unable to search table ") + TableName();
    auto st = prepareBound(sql, params, what);
    const qint64 found = step(*st, what) ? st->Int64(0) : 0;
    const int p = found ? findPosition(found) : -1;
    if (p < 0)
        return false;
    setPosition(p);
    m_bof = m_eof = false;
    return true;
}

// Compares the first count index fields of a stored row with a key; 0 also means that a shorter
// key matches the start of the index. Key values are brought into stored form first, so that both
// sides are of the same kind.
int TTable::compareKey(const TRow& row, const QVariantList& key, int count) const {
    const TIndexDef* index = CurrentIndex();
    const QStringList fields = IndexFieldNames();
    const bool noCase = index && index->Options.testFlag(ixCaseInsensitive);
    const bool desc = index && index->Options.testFlag(ixDescending);
    for (int i = 0; i < count && i < fields.size(); ++i) {
        const TField* f = FieldByName(fields[i]);
        const QVariant k = ToStorage(f->DataType(), key[i], 0);
        int c = CompareStored(row[f->Index()], k,
                              noCase &&
                                  (f->DataType() == TFieldType::String || f->DataType() == TFieldType::Memo));
        // Turned round so that a negative result means that the row stands before the key in the
        // list, whichever way it is sorted. In a descending index, a row with 5 compared with key
        // 8 gives a positive result, as 8 comes first.
        if (desc)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

// Binary search for the first place whose row does not come before the key; the list must be in
// the order of the current index. In 10, 20, 30, 40 the key 30 gives place 2 and 35 gives place 3.
// A count of 0 gives place 0, and a key beyond the end gives the size of the list.
int TTable::lowerBound(const QVariantList& values, int count) {
    // The halving can land at any place, so no part in the middle may be unread.
    if (m_ids.HasGap())
        ensureAllIds(false);
    for (;;) {
        int lo = 0, hi = m_ids.Size();
        while (count > 0 && lo < hi) {
            const int mid = (lo + hi) / 2;
            const TRow* row = m_rows->FetchOne(m_ids.At(mid));
            // A row that can no longer be read counts as not before the key, so the search goes on
            // in the lower half and still comes to an end.
            if (row && compareKey(*row, values, count) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        // The loaded part starts the order: a place inside it is the place in the whole list.
        if (lo < m_ids.Size() || m_ids.Complete())
            return lo;
        // The key lies behind the loaded part. The list is read whole and the search starts again
        // from the beginning.
        ensureAllIds();
    }
}

// Looks for the text from the current record on, that record included, and goes round to those
// before it. The set of matches comes from one statement if searchMatches can build it, otherwise
// the records are gone through one by one.
bool TTable::SearchText(const QString& text, bool* wrapped) {
    if (wrapped)
        *wrapped = false;
    CheckBrowseMode();
    ensureFresh(true, true);
    const int count = m_ids.Size();
    if (count == 0)
        return false;
    const int start = qMax(m_pos, 0);
    QSet<qint64> matches;
    if (!searchMatches(text, matches)) {
        // Record by record, as the fields show the text.
        DisableControls();
        int found = -1;
        try {
            for (int i = 0; i < count && found < 0; ++i) {
                // With 5 records and the start at place 3, the order is 3, 4, 0, 1, 2. A find at
                // place 1 is smaller than the start and is reported as wrapped.
                const int p = (start + i) % count;
                // These moves are silent: neither the scroll hooks nor the signals should run for
                // records that are only looked through.
                setPosition(p, false);
                if (recordHolds(text))
                    found = p;
            }
        } catch (...) {
            setPosition(start, false);
            EnableControls();
            throw;
        }
        // The cursor is back on the starting record before EnableControls sends its signals, so
        // that listeners first see the old record and then one proper move to the one found.
        setPosition(start, false);
        EnableControls();
        if (found < 0)
            return false;
        if (wrapped)
            *wrapped = found < start;
        setPosition(found);
        m_bof = m_eof = false;
        return true;
    }
    if (matches.isEmpty())
        return false;
    for (int i = 0; i < count; ++i) {
        const int p = (start + i) % count;
        if (matches.contains(m_ids.At(p))) {
            if (wrapped)
                *wrapped = p < start;
            // A match in the current record itself is no move, so the scroll hooks are not run for
            // it.
            setPosition(p, p != m_pos);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

bool TTable::recordHolds(const QString& text) {
    for (const auto& f : m_fields)
        if ((f->DataType() == TFieldType::String || f->DataType() == TFieldType::Memo) &&
            f->DisplayText().contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

// Collects the numbers of all records in the present selection that hold the text. False means
// that one of the text fields cannot be searched by a statement and the caller has to look at the
// records; true with an empty set means that nothing matches.
bool TTable::searchMatches(const QString& text, QSet<qint64>& matches) {
    // The table's stored texts go to one call; calculated ones bring their own condition; looked-up
    // texts are found in their own table and matched by key, one look for each key and table.
    QStringList own, calculated;
    QStringList lookupKeys;
    QHash<QString, QStringList> lookedUp;
    for (const auto& f : m_fields) {
        if (f->DataType() != TFieldType::String && f->DataType() != TFieldType::Memo)
            continue;
        switch (f->FieldKind()) {
        case TField::fkData:
            own << m_sql.Column(f->FieldName());
            break;
        case TField::fkCalculated:
            if (f->SearchSql.isEmpty())
                return false;
            // The condition must hold exactly one parameter place, because one copy of the text is
            // bound for it below.
            calculated << QLatin1Char('(') + f->SearchSql + QLatin1Char(')');
            break;
        case TField::fkLookup: {
            if (!f->LookupDataSet)
                break; // always empty
            const QStringList keys = f->KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            const QStringList theirs = f->LookupKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            const TField* key = keys.size() == 1 ? FindField(keys.first().trimmed()) : nullptr;
            // The statement can reach a looked-up text only if the other table is in the same
            // database and is joined by a single stored column.
            if (&f->LookupDataSet->Database() != &m_db || theirs.size() != 1 || !key ||
                key->FieldKind() != TField::fkData)
                return false;
            // The start of a subquery, left open, also serves as the key for grouping. Fields that
            // go through the same key to the same table add their columns to it, and it is closed
            // further down. The result has the form HouseholdId IN (SELECT Id FROM Household WHERE
            // qv_contains(?, Name, City)).
            const QString group = TDatabase::QuoteName(key->FieldName()) + QStringLiteral(" IN (SELECT ") +
                                  TDatabase::QuoteName(theirs.first().trimmed()) + QStringLiteral(" FROM ") +
                                  TDatabase::QuoteName(f->LookupDataSet->TableName()) +
                                  QStringLiteral(" WHERE qv_contains(?, ");
            if (!lookedUp.contains(group))
                lookupKeys << group;
            lookedUp[group] << TDatabase::QuoteName(f->LookupResultField);
            break;
        }
        }
    }
    // Values are bound by their place, so they must be added in the order their conditions stand
    // in the text: range and filter first, then stored, calculated and looked-up texts.
    QVariantList params;
    QString where = m_sql.Where(selection(), params);
    QStringList conditions;
    if (!own.isEmpty()) {
        conditions << QStringLiteral("qv_contains(?, %1)").arg(own.join(QStringLiteral(", ")));
        params << text;
    }
    for (const QString& condition : std::as_const(calculated)) {
        conditions << condition;
        params << text;
    }
    for (const QString& group : std::as_const(lookupKeys)) {
        conditions << group + lookedUp.value(group).join(QStringLiteral(", ")) + QStringLiteral("))");
        params << text;
    }
    // The table has no text field to search, so nothing can match, and the set stays empty.
    if (conditions.isEmpty())
        return true;
    where += (where.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) +
             conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    const QString what = QStringLiteral("Unable to search table ") + TableName();
    auto st = prepareBound(QStringLiteral("SELECT %1 FROM %2%3").arg(m_sql.RowKey(), m_sql.Table(), where),
                           params, what);
    while (step(*st, what))
        matches.insert(st->Int64(0));
    return true;
}

bool TTable::FindKey(const QVariantList& values) {
    CheckBrowseMode();
    ensureFresh(true);
    // Fewer values than the index has fields search by its first fields, and surplus values are
    // ignored. No values, or a table without a current index, gives 0 and finds nothing.
    const int count = static_cast<int>(qMin<qsizetype>(values.size(), IndexFieldNames().size()));
    if (count == 0 || m_ids.IsEmpty())
        return false;
    const int lo = lowerBound(values, count);
    if (lo >= m_ids.Size())
        return false;
    const TRow* row = m_rows->Fetch(m_ids, lo, m_pos);
    // lowerBound gives the place where the key would stand. Only this comparison shows whether a
    // record with that key is there.
    if (!row || compareKey(*row, values, count) != 0)
        return false;
    setPosition(lo);
    m_bof = m_eof = false;
    return true;
}

void TTable::FindNearest(const QVariantList& values) {
    CheckBrowseMode();
    ensureFresh(true);
    const int count = static_cast<int>(qMin<qsizetype>(values.size(), IndexFieldNames().size()));
    if (m_ids.IsEmpty())
        return;
    const int lo = lowerBound(values, count);
    // A key behind the last record ends on the last one, and an empty list of values leads to the
    // first.
    setPosition(qMin(lo, m_ids.Size() - 1));
    m_bof = m_eof = false;
}

// Asks the database directly: the cursor, range and filter of this table play no part and are left
// alone, so it can serve lookup fields of other tables while this one is being browsed.
QVariant TTable::Lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField) {
    QVariantList params;
    const QString sql =
        m_sql.Lookup(keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts), keyValues, resultField, params);
    if (sql.isEmpty())
        return QVariant();
    const TField* result = m_fields[static_cast<size_t>(dataFieldIndex(resultField))].get();
    const QString what = QStringLiteral("Unable to search table ") + TableName();
    auto st = prepareBound(sql, params, what);
    // A read that failed is told, not taken (and kept) as a key nobody has.
    return step(*st, what) ? FromStorage(result->DataType(), st->Value(0)) : QVariant();
}

// Reads all keys with their results in one pass. Whole-number keys go into the integer map if one
// is given, the others into the text map; without an integer map all keys go by their text.
void TTable::LookupMap(const QString& keyField, const QString& resultField, QHash<QString, QVariant>* text,
                       QHash<qint64, QVariant>* integer) {
    const TField* key = m_fields[static_cast<size_t>(dataFieldIndex(keyField.trimmed()))].get();
    const TField* result = m_fields[static_cast<size_t>(dataFieldIndex(resultField))].get();
    const QString sql = m_sql.LookupMap(key->FieldName(), result->FieldName());
    const QString what = QStringLiteral("Unable to search table ") + TableName();
    auto st = prepareBound(sql, {}, what);
    while (step(*st, what)) {
        // The first row of a key wins, as a lookup of that key finds it.
        if (integer && st->IsInteger(0)) {
            const qint64 k = st->Int64(0);
            if (!integer->contains(k))
                integer->insert(k, FromStorage(result->DataType(), st->Value(1)));
        } else if (text) {
            // The closing character makes the key the same as the signature that lookupValue
            // builds, where it stands after each part.
            const QString sig = st->Value(0).toString() + QChar(0x1F);
            if (!text->contains(sig))
                text->insert(sig, FromStorage(result->DataType(), st->Value(1)));
        }
    }
}

// The first miss queues a reset that runs when the program is back in its event loop, so what is
// counted are the misses within one stretch of work. The table is the receiver of the queued call,
// so the call falls away if the table is destroyed first.
int TTable::countMiss(const TField* f) const {
    // Only misses in one go count (a walk, a report, a grid read whole): a user moving from
    // record to record never waits for the whole lookup table to be read.
    if (f->m_lookupMisses++ == 0)
        QMetaObject::invokeMethod(
            const_cast<TTable*>(this), [f]() { f->m_lookupMisses = 0; }, Qt::QueuedConnection);
    return f->m_lookupMisses;
}

// Finds a lookup field's value for the row in the given buffer, in steps: the last key, the cache,
// the full map, and at last a query of its own. An empty key part gives an empty value without a
// query.
QVariant TTable::lookupValue(const TField* f, const QVector<QVariant>& buffer) const {
    if (!f->LookupDataSet)
        return QVariant();
    // The key names are turned into field indexes once and kept, so that rows after the first need
    // no search by name.
    if (f->m_lookupKeys.isEmpty())
        for (const QString& k : f->KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            f->m_lookupKeys << FindField(k.trimmed())->Index();
    if (f->m_lookupCounted != f->LookupDataSet) {
        f->m_lookupCounter = f->LookupDataSet->Database().ChangeCounter(f->LookupDataSet->TableName());
        f->m_lookupCounted = f->LookupDataSet;
    }
    // One number stands for both the lookup table's own counter and the database-wide count. As
    // either count rises, the sum changes and the cached values are dropped.
    const quint64 seen =
        *f->m_lookupCounter + (static_cast<quint64>(f->LookupDataSet->Database().GlobalChangeCount()) << 1);
    if (seen != f->m_lookupSeen) {
        f->m_lookupCache.clear();
        f->m_lookupIntCache.clear();
        f->m_lookupSeen = seen;
        f->m_lookupMisses = 0;
        f->m_lookupComplete = false;
        // The last value must go along with the caches, or a changed text would still be shown for
        // rows that share the last key.
        f->m_hasLast = false;
    }
    // The common case, one whole-number key (a household, a person, a fund), without texts.
    if (f->m_lookupKeys.size() == 1) {
        const QVariant& stored = buffer.value(f->m_lookupKeys.first());
        if (stored.isNull())
            return QVariant();
        if (stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int) {
            const qint64 key = stored.toLongLong();
            // Rows next to each other often share the key (the members of one household).
            if (f->m_hasLast && f->m_lastKey == key)
                return f->m_lastValue;
            auto it = f->m_lookupIntCache.constFind(key);
            if (it != f->m_lookupIntCache.constEnd()) {
                f->m_lastKey = key;
                f->m_lastValue = it.value();
                f->m_hasLast = true;
                return it.value();
            }
            // A key the lookup table holds as text is found by its text.
            const auto asText = [&]() { return f->m_lookupCache.value(QString::number(key) + QChar(0x1F)); };
            // Once the whole table has been read, a key that is missing there does not exist, and
            // no query is needed to say so.
            if (f->m_lookupComplete)
                return asText();
            if (countMiss(f) > LookupMissesBeforeMap) {
                f->LookupDataSet->LookupMap(f->LookupKeyFields, f->LookupResultField, &f->m_lookupCache,
                                            &f->m_lookupIntCache);
                f->m_lookupComplete = true;
                // The new maps are asked by number first and by text second, as the lookup table
                // may hold the same key in either form.
                return f->m_lookupIntCache.contains(key) ? f->m_lookupIntCache.value(key) : asText();
            }
            const TField* kf = m_fields[static_cast<size_t>(f->m_lookupKeys.first())].get();
            const QVariant v = f->LookupDataSet->Lookup(
                f->LookupKeyFields, {FromStorage(kf->DataType(), stored)}, f->LookupResultField);
            // Single lookups may not fill the memory without end: past 10000 entries the cache
            // starts anew. An empty result is kept as well, so an unknown key is not asked for
            // again.
            if (f->m_lookupIntCache.size() > 10000)
                f->m_lookupIntCache.clear();
            f->m_lookupIntCache.insert(key, v);
            return v;
        }
    }
    // The general way, for several keys or keys that are not whole numbers. Each part is closed by
    // a separator, so that the parts 1 and 23 do not give the same signature as 12 and 3.
    QVariantList keys;
    QString sig;
    for (int index : std::as_const(f->m_lookupKeys)) {
        const TField* kf = m_fields[static_cast<size_t>(index)].get();
        const QVariant stored = buffer.value(index);
        if (stored.isNull())
            return QVariant();
        keys << FromStorage(kf->DataType(), stored);
        sig += stored.toString() + QChar(0x1F);
    }
    auto it = f->m_lookupCache.constFind(sig);
    if (it != f->m_lookupCache.constEnd())
        return it.value();
    if (f->m_lookupComplete)
        return QVariant();
    // A walk over many rows (a search, a report, a grid) asks for many keys: then the whole
    // lookup table is read once instead of one query per key.
    if (countMiss(f) > LookupMissesBeforeMap && keys.size() == 1) {
        f->m_lookupIntCache.clear(); // every key by its text here
        f->LookupDataSet->LookupMap(f->LookupKeyFields, f->LookupResultField, &f->m_lookupCache);
        f->m_lookupComplete = true;
        return f->m_lookupCache.value(sig);
    }
    const QVariant v = f->LookupDataSet->Lookup(f->LookupKeyFields, keys, f->LookupResultField);
    if (f->m_lookupCache.size() > 10000)
        f->m_lookupCache.clear();
    f->m_lookupCache.insert(sig, v);
    return v;
}

QVariant TTable::fieldValue(const TField* f) const {
    // Reads from m_active and not from m_buffer, so that hooks for calculated fields get the
    // values of the row being calculated.
    const QVector<QVariant>& buffer = *m_active;
    const int i = f->Index();
    if (i >= buffer.size())
        return QVariant();
    switch (f->FieldKind()) {
    case TField::fkData: {
        // The most common kinds are read here directly; walks over many rows feel each call.
        const QVariant& v = buffer[i];
        const int stored = v.typeId();
        switch (f->DataType()) {
        case TFieldType::String:
        case TFieldType::Memo:
            if (stored == QMetaType::QString)
                return v;
            break;
        case TFieldType::Integer:
        case TFieldType::AutoInc:
            // Reading the number straight from the variant is allowed only because its type was
            // checked just before. Any other stored type goes through FromStorage below.
            if (stored == QMetaType::LongLong)
                return QVariant(static_cast<int>(*static_cast<const qint64*>(v.constData())));
            break;
        case TFieldType::Boolean:
            if (stored == QMetaType::LongLong)
                return QVariant(*static_cast<const qint64*>(v.constData()) != 0);
            break;
        default:
            break;
        }
        return FromStorage(f->DataType(), v);
    }
    case TField::fkCalculated:
        return buffer[i];
    case TField::fkLookup: {
        // The lookup field's own length holds, also when the source column is wider.
        const QVariant v = lookupValue(f, buffer);
        if (f->DataType() == TFieldType::String && f->Size() > 0 && v.typeId() == QMetaType::QString)
            return v.toString().left(f->Size());
        return v;
    }
    }
    return QVariant();
}

// What may be set depends on the state: calculated fields alone while the hooks run, stored and
// calculated fields during an edit or insert, and nothing while browsing. Lookup fields are
// refused in each case.
void TTable::setFieldValue(TField* f, const QVariant& value) {
    if (m_state == TDataSetState::CalcFields) {
        if (f->FieldKind() != TField::fkCalculated)
            throw EQvError(QStringLiteral("%1: only calculated fields can be set here").arg(f->FieldName()));
        (*m_active)[f->Index()] =
            ToStorage(f->DataType(), value, f->Size()).isNull()
                ? QVariant()
                : FromStorage(f->DataType(), ToStorage(f->DataType(), value, f->Size()));
        return;
    }
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        throw EQvError(QStringLiteral("%1: the record is not being edited").arg(TableName()));
    if (f->FieldKind() == TField::fkLookup)
        throw EQvError(QStringLiteral("%1: a lookup field cannot be changed").arg(f->FieldName()));
    if (f->FieldKind() == TField::fkCalculated) {
        // A calculated value is not stored, so it marks neither the field as changed nor the
        // record as modified.
        m_buffer[f->Index()] = value;
        return;
    }
    QVariant stored;
    QString problem;
    if (!ToStorageChecked(f->DataType(), value, f->Size(), &stored, &problem)) {
        // Never stored as something else: the caller (a control, an import) says what was wrong.
        const QString shown = value.userType() == qMetaTypeId<TCurrency>()
                                  ? value.value<TCurrency>().ToString(4)
                                  : value.toString();
        throw EQvError(QCoreApplication::translate("TTable", "%1: \"%2\" %3.")
                           .arg(f->DisplayLabel(), shown,
                                QCoreApplication::translate("TTable", problem.toUtf8().constData())));
    }
    // Setting the value that is already there leaves the record unmodified, and CheckBrowseMode
    // can let it go without a save. The second comparison keeps an empty value apart from one that
    // merely compares equal to it.
    if (m_buffer[f->Index()] == stored && m_buffer[f->Index()].isNull() == stored.isNull())
        return;
    m_buffer[f->Index()] = stored;
    // post writes just the columns marked here; m_modified answers the other question, whether the
    // user's record is worth saving at all.
    m_changed[f->Index()] = true;
    m_modified = true;
    // Calculated fields may depend on the new value, so they are worked out before listeners hear
    // of the change.
    runCalc(m_buffer);
    if (!m_controlsDisabled)
        Q_EMIT FieldChanged(f);
}

// m_pos stays on the record that was current before, so that Cancel can return there. The new
// record has no place in the list until it is saved and the list is read again.
void TTable::Insert(const THook& defaults) {
    CheckBrowseMode();
    runHooks(BeforeInsert);
    m_saved = m_buffer;
    m_buffer.fill(QVariant());
    m_bufferId = 0;
    m_changed = QVector<bool>(m_dataCount, false);
    for (int i = 0; i < m_dataCount; ++i) {
        const TFieldDef& d = m_def.Fields[i];
        if (d.Default.isValid()) {
            m_buffer[i] = ToStorage(d.Type, d.Default, d.Size);
            // Marked as changed so that the default is part of the insert statement, though by
            // itself it does not make the record modified.
            m_changed[i] = true;
        }
    }
    m_modified = false;
    setState(TDataSetState::Insert);
    runHooks(OnNewRecord);
    if (defaults)
        defaults(*this);
    runCalc(m_buffer);
    // Reset once more, as the hooks and the given defaults may have set fields. Their marks in
    // m_changed stay, so these values are saved once the user changes something, while a record
    // with nothing but defaults is dropped.
    m_modified = false;
    if (!m_controlsDisabled)
        Q_EMIT RecordChanged();
}

void TTable::Edit() {
    checkActive();
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        return;
    // A record just inserted is current but has no place in the order until it is read.
    ensureFresh(false);
    if (m_pos < 0)
        throw EQvError(QStringLiteral("%1: there is no record to edit").arg(TableName()));
    runHooks(BeforeEdit);
    // Walks in progress hold an older state of the file; they are let go so that the record is
    // read in its present state.
    m_db.ReleaseReaders();
    const QVector<QVariant> shown = m_buffer;
    const quint64 shownSeen = m_bufferSeen;
    // Happens before the state changes, so that a deleted record leaves the table browsing.
    if (!refreshBuffer(m_bufferId))
        throw EQvError(QStringLiteral("%1: the record was deleted by another user").arg(TableName()));
    // The edit stands on what the user was looking at. Only this program's own saves since then
    // (counts kept by other tables, a walk's older read) are taken in silently; when another
    // program saved meanwhile, the values shown stay the baseline, and a save over a record it
    // changed is refused with its values. The count is taken after the read: a server tells of
    // another's save on its own time, at the latest with the answer to the next statement.
    if (m_db.ExternalChangeCount() != shownSeen) {
        m_buffer = shown;
        m_bufferSeen = shownSeen;
    }
    // The baseline of the edit: checkNotChanged compares the stored row with it when the record is
    // saved, and Cancel starts from it.
    m_saved = m_buffer;
    m_changed = QVector<bool>(m_dataCount, false);
    m_modified = false;
    setState(TDataSetState::Edit);
    if (!m_controlsDisabled)
        Q_EMIT RecordChanged();
}

bool TTable::refreshBuffer(qint64 id) {
    // The count first: the row read after it is at least that fresh.
    const quint64 seen = m_db.ExternalChangeCount();
    const TRow* row = m_rows->Reread(id);
    // If the record is gone, the buffer stays as it was, and the caller decides what that means.
    if (!row)
        return false;
    loadBuffer(id, row);
    // loadBuffer has noted the older count of the list; for a row read on its own the count taken
    // above is the right one.
    m_bufferSeen = seen;
    return true;
}

void TTable::Post() {
    post(false);
}

void TTable::PostOverwriting() {
    post(true);
}

void TTable::ReloadRecord() {
    checkActive();
    const qint64 id = m_bufferId;
    const bool editing = m_state == TDataSetState::Edit;
    Cancel();
    if (!editing)
        return;
    // If the record was deleted meanwhile, its fields become empty but its number stays in the
    // buffer.
    if (!refreshBuffer(id))
        loadBuffer(id, nullptr);
    // The record may have changed in the fields it is sorted or filtered by, so the list is read
    // again at the next look.
    m_listValid = false;
    if (!m_controlsDisabled)
        Q_EMIT RecordChanged();
}

// Compares the row as stored now with the values the edit began with, not with the user's own
// entries. If the edit began with A, the user typed B and A is still stored, there is no conflict.
// If C is stored now, C and B are reported, and a field the user never touched counts as well.
void TTable::checkNotChanged(const TRow& stored, bool overwrite) {
    QVector<EQvRecordChanged::TDifference> differences;
    for (int i = 0; i < m_dataCount; ++i) {
        const TField* f = m_fields[static_cast<size_t>(i)].get();
        // Who saved last and when is no difference the user could settle.
        if (f->Derived() || TAuditStamp::IsStampField(f->FieldName()) ||
            CompareStored(stored[i], m_saved.value(i), false) == 0)
            continue;
        differences.append({f->DisplayLabel(),
                            TField::DisplayTextOf(f->DataType(), FromStorage(f->DataType(), stored[i])),
                            TField::DisplayTextOf(f->DataType(), FromStorage(f->DataType(), m_buffer[i]))});
    }
    if (differences.isEmpty())
        return;
    if (overwrite) {
        // Saving over the other's change: the whole record as the user sees it is written.
        for (int i = 0; i < m_dataCount; ++i)
            if (m_def.Fields[i].Type != TFieldType::AutoInc)
                m_changed[i] = true;
        return;
    }
    throw EQvRecordChanged(QCoreApplication::translate("TTable", "This record was changed by another user"),
                           differences);
}

// Saves the edit or the new record. The state goes back to browse only after the commit, so an
// error on the way leaves the table editing with the values in the buffer, and the user can
// correct them and try again.
void TTable::post(bool overwrite) {
    checkActive();
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    UpdateRecord();
    const bool inserting = m_state == TDataSetState::Insert;
    qint64 id = m_bufferId;
    // A walk through the ordered rows is ended before the table is written to.
    ResetStream();
    {
        // The rules (composed fields, stamps, next numbers), the check that nobody changed the
        // record meanwhile and the write are one transaction: what the rules read is what the
        // save stands on.
        TTransaction tx(m_db);
        // Runs before the required fields are checked, so that a rule can still fill them in.
        runHooks(BeforePost);
        for (int i = 0; i < m_dataCount; ++i) {
            const TField* f = m_fields[static_cast<size_t>(i)].get();
            // A numbered field may be empty here, since the database gives the number when the row
            // is written.
            if (f->Required() && m_buffer[i].isNull() && f->DataType() != TFieldType::AutoInc)
                throw EQvError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel()));
        }
        if (!inserting) {
            const TRow* stored = m_rows->Reread(id);
            if (!stored)
                throw EQvError(QStringLiteral("%1: the record was deleted by another user").arg(TableName()));
            checkNotChanged(*stored, overwrite);
        }
        // A record changed in none of the fields its order (or range) stands on keeps its place:
        // the list stays as read, and grids over it need only show the row again. Under a filter
        // any change may take it out.
        bool keepsPlace = !inserting && !Filtered() && isFresh(false);
        const QStringList order = IndexFieldNames();
        for (int i = 0; i < m_dataCount && keepsPlace; ++i)
            if (m_changed.value(i) &&
                order.contains(m_fields[static_cast<size_t>(i)]->FieldName(), Qt::CaseInsensitive))
                keepsPlace = false;
        QStringList changed;
        QVariantList params;
        for (int i = 0; i < m_dataCount; ++i) {
            if (!m_changed.value(i))
                continue;
            changed << m_fields[static_cast<size_t>(i)]->FieldName();
            params << m_buffer[i];
        }
        QString sql;
        if (inserting) {
            sql = m_sql.Insert(changed);
        } else if (!changed.isEmpty()) {
            // Only the marked columns are written. If none is marked there is no statement, but
            // the hooks and checks have run all the same.
            sql = m_sql.Update(changed);
            // The record's number comes after the column values because its condition stands at
            // the end of the statement.
            params << m_bufferId;
        }
        if (!sql.isEmpty()) {
            const QString what = QStringLiteral("Unable to save the record in ") + TableName();
            auto st = prepareBound(sql, params, what);
            step(*st, what);
            st.reset();
            // For a new record the number comes from the database. For an existing one, no row
            // changed means that it was no longer there to be updated.
            if (inserting)
                id = m_db.Engine().LastInsertKey();
            else if (m_db.Engine().RowsChanged() == 0)
                throw EQvError(QStringLiteral("%1: the record was deleted by another user").arg(TableName()));
            // Still inside the transaction, so what these hooks write belongs to the same save.
            // They do not run when there was nothing to write.
            runHooks(AfterWrite);
        }
        tx.Commit();
        if (!sql.isEmpty())
            m_db.NoteChange(TableName());
        // Noting the change moved the table's own counter. Taking over the new value keeps this
        // save from causing a re-read, which is right only because the list was fresh before it;
        // otherwise somebody else's change would be hidden.
        if (keepsPlace)
            m_seenTable = *m_counter;
        else
            m_listValid = false;
    }
    // The stored record, with the numbers the database gave it.
    if (!refreshBuffer(id))
        m_bufferId = id;
    m_modified = false;
    m_changed.clear();
    setState(TDataSetState::Browse);
    m_bof = m_eof = false;
    runHooks(AfterPost);
    if (!m_controlsDisabled)
        Q_EMIT RecordChanged();
}

void TTable::Cancel() {
    checkActive();
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    m_buffer = m_saved;
    m_modified = false;
    m_changed.clear();
    const bool inserting = m_state == TDataSetState::Insert;
    setState(TDataSetState::Browse);
    // A new record gives way to the one that was current before it, read again by its place. With
    // no such record the buffer becomes empty.
    if (inserting) {
        const TRow* row = m_rows->Fetch(m_ids, m_pos, m_pos);
        loadBuffer(m_pos >= 0 ? m_ids.At(m_pos) : 0, row);
    } else {
        // The record as it is stored now: what other saves changed meanwhile (counts derived
        // from other rows, another workstation's edit) shows, not the values the edit began with.
        refreshBuffer(m_bufferId);
    }
    runHooks(AfterCancel);
    if (!m_controlsDisabled)
        Q_EMIT RecordChanged();
}

void TTable::Delete() {
    checkActive();
    // A new record is not stored yet, so deleting it just means giving it up.
    if (m_state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == TDataSetState::Edit)
        Cancel();
    ensureFresh(false);
    // The record after the last one loaded takes its place; positions move on past the middle.
    if (m_pos + 1 >= m_ids.Size() || m_ids.HasGap())
        ensureAllIds(false);
    if (m_pos < 0)
        throw EQvError(QStringLiteral("%1: there is no record to delete").arg(TableName()));
    ResetStream();
    const qint64 id = m_bufferId;
    {
        // What refers to the record is counted in the same transaction that deletes it.
        TTransaction tx(m_db);
        if (const QString refusal = DeleteRefusal(); !refusal.isEmpty())
            throw EQvError(refusal);
        runHooks(BeforeDelete);
        const QString what = QStringLiteral("Unable to delete the record from ") + TableName();
        auto st = prepareBound(m_sql.Delete(), {id}, what);
        step(*st, what);
        runHooks(AfterWrite);
        tx.Commit();
    }
    // Asked before the change is noted, as this table's own deletion would otherwise make the list
    // look out of date.
    const bool wasFresh = isFresh(false);
    m_db.NoteChange(TableName());
    m_rows->Forget(id);
    // The list is corrected in place instead of being read again, which is why it had to reach
    // beyond the cursor and be without a gap.
    m_ids.RemoveAt(m_pos);
    if (wasFresh)
        m_seenTable = *m_counter;
    // The following record moves up into the place. After deleting place 4 of places 0 to 4 the
    // cursor goes to 3; after place 2 it stays at 2, on the former place 3.
    const int p = qMin(m_pos, m_ids.Size() - 1);
    setPosition(p);
    m_bof = m_eof = m_ids.IsEmpty();
    if (!m_controlsDisabled)
        Q_EMIT RowsChanged();
    runHooks(AfterDelete);
}

// The checks are asked in their order and the first objection is the answer; an empty text means
// that the record may be deleted.
QString TTable::DeleteRefusal() {
    for (const TDeleteCheck& check : std::as_const(DeleteChecks))
        if (QString refusal = check(*this); !refusal.isEmpty())
            return refusal;
    return QString();
}

// Reads the list again whether or not a counter has moved, and runs the scroll hooks even if the
// cursor stays on its record.
void TTable::Refresh() {
    CheckBrowseMode();
    const qint64 keep = m_bufferId;
    const int oldPos = m_pos;
    reloadIds();
    const int p = placeAfterReload(keep, oldPos);
    setPosition(p);
    m_bof = m_eof = m_ids.IsEmpty();
}

// The value of a field at some place of the list, without moving the cursor. During an edit the
// list is not brought up to date first, so that places do not shift under it.
QVariant TTable::ValueAt(int position, int fieldIndex) {
    checkActive();
    if (m_state == TDataSetState::Browse)
        ensureFresh(false);
    if ((position >= m_ids.Size() && !m_ids.LengthKnown()) || m_ids.InGap(position))
        ensureAllIds();
    // The current place is answered from the buffer, so that entries not saved yet are shown.
    if (position == m_pos && m_state != TDataSetState::Inactive)
        return fieldValue(Field(fieldIndex));
    const TRow* row = m_rows->Fetch(m_ids, position, m_pos);
    if (!row)
        return QVariant();
    const TField* f = Field(fieldIndex);
    if (f->FieldKind() == TField::fkData)
        return FromStorage(f->DataType(), (*row)[fieldIndex]);
    // Lookup and calculated fields need the whole row, so a buffer is built for it apart. The
    // current record and its values are not touched by the hooks that run on it.
    QVector<QVariant> buffer(FieldCount());
    for (int i = 0; i < m_dataCount; ++i)
        buffer[i] = (*row)[i];
    if (f->FieldKind() == TField::fkLookup)
        return lookupValue(f, buffer);
    runCalc(buffer);
    return buffer[fieldIndex];
}

// Gives 0 for a place outside the list, a number that GotoBookmark and BookmarkValid find nowhere.
TTable::TBookmark TTable::BookmarkAt(int position) {
    checkActive();
    ensureFresh(false);
    if ((position >= m_ids.Size() && !m_ids.LengthKnown()) || m_ids.InGap(position))
        ensureAllIds();
    return position >= 0 && position < m_ids.Size() ? m_ids.At(position) : 0;
}

void TTable::EnableControls() {
    // Calls to disable and enable may be nested: the signals go out when the last one is undone,
    // and a surplus call does nothing.
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) {
        Q_EMIT RowsChanged();
        Q_EMIT RecordChanged();
    }
}

// A field the table does not have is passed over without an error, and an empty label leaves the
// present one in place.
void SetFieldDisplay(TTable& table, const QString& fieldName, const QString& label, bool visible) {
    TField* f = table.FindField(fieldName);
    if (!f)
        return;
    if (!label.isEmpty())
        f->SetDisplayLabel(label);
    f->SetVisible(visible);
}

void SelectIndex(TTable& table, const QString& indexName) {
    // PrimaryKey is handed on as an empty name, which SetIndexName accepts without looking for an
    // index. Another unknown name makes it throw.
    table.SetIndexName(indexName.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                                : indexName);
}
