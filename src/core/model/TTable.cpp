#include "core/model/TTable.h"

#include "core/model/TUserValues.h"

#include "core/model/EQvError.h"
#include "core/model/EQvRecordChanged.h"
#include "core/model/TAuditStamp.h"
#include "core/model/TCollation.h"
#include "core/model/TDatabase.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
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

// Orders stored values as the database does: nothing, numbers, text (by UTF-8 bytes, or by the
// program's case-insensitive collation), bytes.
int storageClass(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Bool:
        return 1;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 2;
    }
}

int compareStored(const QVariant& a, const QVariant& b, bool noCase) {
    const int ca = storageClass(a), cb = storageClass(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 0:
        return 0;
    case 1:
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double) {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    case 2: {
        const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
        if (noCase)
            return TCollation::CompareUtf8(x.constData(), x.size(), y.constData(), y.size());
        const int r = x.compare(y);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    default: {
        const int r = a.toByteArray().compare(b.toByteArray());
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    }
}

// Opening a large table reads only this many record numbers; most views never go further.
int idWindow = 4096;

} // namespace

// ---------------------------------------------------------------- TField

QVariant TField::Value() const {
    return m_table->fieldValue(this);
}

void TField::SetValue(const QVariant& value) {
    m_table->setFieldValue(this, value);
}

bool TField::Changed() const {
    return m_kind == fkData && m_table->m_changed.value(m_index);
}

bool TField::IsNull() const {
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

QString TField::AsString() const {
    const QVariant v = Value();
    if (!v.isValid())
        return QString();
    switch (m_type) {
    case TFieldType::Currency:
        return v.value<TCurrency>().ToString(2);
    case TFieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case TFieldType::Time:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case TFieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case TFieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

int TField::AsInteger() const {
    const QVariant v = Value();
    if (m_type == TFieldType::Currency)
        return static_cast<int>(v.value<TCurrency>().Units() / 10000);
    return v.toInt();
}

double TField::AsFloat() const {
    const QVariant v = Value();
    if (m_type == TFieldType::Currency)
        return v.value<TCurrency>().ToDouble();
    return v.toDouble();
}

bool TField::AsBoolean() const {
    return Value().toBool();
}

TCurrency TField::AsCurrency() const {
    const QVariant v = Value();
    if (m_type == TFieldType::Currency)
        return v.value<TCurrency>();
    return TCurrency::FromDouble(v.toDouble());
}

QDate TField::AsDate() const {
    const QVariant v = Value();
    return m_type == TFieldType::DateTime ? v.toDateTime().date() : v.toDate();
}

QTime TField::AsTime() const {
    const QVariant v = Value();
    return m_type == TFieldType::DateTime ? v.toDateTime().time() : v.toTime();
}

QDateTime TField::AsDateTime() const {
    const QVariant v = Value();
    if (m_type == TFieldType::Date && v.isValid())
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QByteArray TField::AsBytes() const {
    return Value().toByteArray();
}

QString TField::DisplayTextOf(TFieldType type, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QString();
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo:
        return v.toString();
    case TFieldType::Currency:
        return v.value<TCurrency>().ToString(2);
    // Dates and times as every box shows them and reads them back.
    case TFieldType::Date:
        return TUserValues().FormatDate(v.toDate());
    case TFieldType::Time:
        return TUserValues().FormatTime(v.toTime());
    case TFieldType::DateTime: {
        const QDateTime at = v.toDateTime();
        return TUserValues().FormatDate(at.date()) + QLatin1Char(' ') + TUserValues().FormatTime(at.time());
    }
    case TFieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Blob:
        return QStringLiteral("(Blob)");
    default:
        return v.toString();
    }
}

QString TField::DisplayText() const {
    return DisplayTextOf(m_type, Value());
}

// ---------------------------------------------------------------- TTable

TTable::TTable(TDatabase& db, const QString& tableName, QObject* parent) : QObject(parent), m_db(db) {
    m_def = db.ReadTableDef(tableName);
    for (const TFieldDef& f : m_def.Fields) {
        const int index = static_cast<int>(m_fields.size());
        m_fields.emplace_back(new TField(this, index, f.Name, f.Type, f.Size, TField::fkData));
        nameField(m_fields.back().get());
        m_fields.back()->SetRequired(f.Required);
        if (f.Type == TFieldType::AutoInc)
            m_autoIncField = index;
    }
    m_dataCount = static_cast<int>(m_fields.size());
    m_buffer.resize(m_dataCount);
    m_counter = db.ChangeCounter(m_def.TableName);
    m_rowKey = db.Engine().RowKey(m_def);
    m_streams = db.Engine().StreamsRows();
    db.RegisterTable(this);
}

TTable::~TTable() {
    Close();
    m_db.UnregisterTable(this);
}

std::unique_ptr<TDbStatement> TTable::prepareBound(const QString& sql, const QVariantList& params,
                                                   const QString& what, bool kept) {
    try {
        auto st = m_db.Engine().Prepare(sql, kept);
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
    m_buffer.resize(FieldCount());
    return f;
}

TField* TTable::AddCalcField(const QString& name, TFieldType type, int size) {
    if (FindField(name))
        throw EQvError(QStringLiteral("%1: Duplicate field name '%2'").arg(TableName(), name));
    const int index = static_cast<int>(m_fields.size());
    m_fields.emplace_back(new TField(this, index, name, type, size, TField::fkCalculated));
    nameField(m_fields.back().get());
    m_buffer.resize(FieldCount());
    return m_fields.back().get();
}

QString TTable::quotedField(const QString& name) const {
    return TDatabase::QuoteName(m_fields[static_cast<size_t>(dataFieldIndex(name))]->FieldName());
}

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
    m_indexName = name;
    if (!name.isEmpty() && !CurrentIndex()) {
        m_indexName = old;
        throw EQvError(QStringLiteral("%1: Index '%2' not found").arg(TableName(), name));
    }
    m_hasRange = false;
    m_listValid = false;
    if (Active() && m_state == TDataSetState::Browse) {
        const qint64 keep = m_bufferId;
        reloadIds();
        const int p = findPosition(keep);
        setPosition(p >= 0 ? p : (m_ids.isEmpty() ? -1 : 0));
        m_bof = m_eof = false;
        if (m_ids.isEmpty())
            m_bof = m_eof = true;
    }
}

QString TTable::orderBy(bool reversed) const {
    const TIndexDef* index = CurrentIndex();
    QStringList parts;
    const QString down = QStringLiteral(" DESC");
    if (index) {
        for (const QString& name : index->FieldList()) {
            const TField* f = FindField(name);
            if (!f)
                continue;
            QString p = TDatabase::QuoteName(f->FieldName());
            if (index->Options.testFlag(ixCaseInsensitive))
                p += m_db.Engine().NoCaseFor(f->DataType());
            if (index->Options.testFlag(ixDescending) != reversed)
                p += down;
            parts << p;
        }
    }
    parts << (reversed ? m_rowKey + down : m_rowKey);
    return parts.join(QStringLiteral(", "));
}

QString TTable::whereClause(QVariantList& params) const {
    QStringList conds;
    if (m_hasRange) {
        const TIndexDef* index = CurrentIndex();
        const QStringList fields = index ? index->FieldList() : QStringList();
        const bool noCase = index && index->Options.testFlag(ixCaseInsensitive);
        const int n =
            static_cast<int>(qMin<qsizetype>(fields.size(), qMax(m_rangeStart.size(), m_rangeEnd.size())));
        for (int i = 0; i < n; ++i) {
            const TField* f = FieldByName(fields[i]);
            QString col = TDatabase::QuoteName(f->FieldName());
            if (noCase && (f->DataType() == TFieldType::String || f->DataType() == TFieldType::Memo))
                col += TCollation::Clause();
            const QVariant lo = ToStorage(f->DataType(), m_rangeStart.value(i), f->Size());
            const QVariant hi = ToStorage(f->DataType(), m_rangeEnd.value(i), f->Size());
            if (lo.isNull() && hi.isNull()) {
                if (i < m_rangeStart.size() && i < m_rangeEnd.size())
                    conds << TDatabase::QuoteName(f->FieldName()) + QStringLiteral(" IS NULL");
                continue;
            }
            if (!lo.isNull() && !hi.isNull() && compareStored(lo, hi, noCase) == 0) {
                conds << col + QStringLiteral(" = ?");
                params << lo;
                continue;
            }
            // The lower and upper ends, whichever order they were given in.
            QVariant a = lo, b = hi;
            if (!a.isNull() && !b.isNull() && compareStored(a, b, noCase) > 0)
                std::swap(a, b);
            if (!a.isNull()) {
                conds << col + QStringLiteral(" >= ?");
                params << a;
            }
            if (!b.isNull()) {
                conds << col + QStringLiteral(" <= ?");
                params << b;
            }
        }
    }
    if (!m_filter.IsEmpty()) {
        const auto resolve = [this](const QString& name, TFieldType& type, QString& column) {
            const TField* f = FindField(name);
            if (!f || f->FieldKind() != TField::fkData)
                return false;
            type = f->DataType();
            column = TDatabase::QuoteName(f->FieldName());
            return true;
        };
        conds << QLatin1Char('(') + m_filter.ToSql(resolve, params) + QLatin1Char(')');
    }
    return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

void TTable::prepare() {
    QStringList cols;
    for (int i = 0; i < m_dataCount; ++i)
        cols << TDatabase::QuoteName(m_fields[static_cast<size_t>(i)]->FieldName());
    m_selectList = m_rowKey + QStringLiteral(", ") + cols.join(QStringLiteral(", "));
    QStringList marks;
    for (int i = 0; i < FetchBlock; ++i)
        marks << QStringLiteral("?");
    const QString what = QStringLiteral("Unable to open table ") + TableName();
    m_fetch = prepareBound(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
            .arg(m_selectList, TDatabase::QuoteName(TableName()), m_rowKey, marks.join(QLatin1Char(','))),
        {}, what, true);
    m_fetchOne = prepareBound(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(m_selectList, TDatabase::QuoteName(TableName()), m_rowKey),
                              {}, what, true);
}

bool TTable::streamStep(bool* failed) {
    // A walk that cannot go on is given up; the rows are then read by their numbers.
    try {
        return m_stream->Step();
    } catch (const EQvDbError&) {
        if (failed)
            *failed = true;
        return false;
    }
}

void TTable::finalizeStatements() {
    ResetStream();
    m_fetch.reset();
    m_fetchOne.reset();
    m_fetchWalk.reset();
}

void TTable::ResetStream() {
    m_stream.reset();
    m_streamPos = -1;
    m_streamRowAhead = false;
}

const TTable::TRow* TTable::fetchOne(int position) {
    const qint64 id = m_ids[position];
    m_fetchOne->Reset();
    m_fetchOne->BindInt64(1, id);
    if (step(*m_fetchOne, QStringLiteral("Unable to read table ") + TableName())) {
        TRow row(m_dataCount);
        for (int c = 0; c < m_dataCount; ++c)
            row[c] = m_fetchOne->Value(c + 1);
        if (m_cache.size() > 16384)
            m_cache.clear();
        m_cache.insert(id, std::move(row));
    }
    m_fetchOne->Reset();
    auto it = m_cache.constFind(id);
    return it != m_cache.constEnd() ? &it.value() : nullptr;
}

void TTable::Open() {
    if (Active())
        return;
    if (!m_db.IsOpen())
        throw EQvError(QStringLiteral("Unable to open table %1: no dataset is open.").arg(TableName()));
    prepare();
    m_state = TDataSetState::Browse;
    try {
        reloadIds();
    } catch (...) {
        finalizeStatements();
        m_state = TDataSetState::Inactive;
        throw;
    }
    setPosition(m_ids.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_ids.isEmpty();
    if (!m_controlsDisabled) {
        Q_EMIT StateChanged();
        Q_EMIT RowsChanged();
    }
}

void TTable::Close() {
    if (!Active())
        return;
    finalizeStatements();
    m_ids.clear();
    m_idsComplete = false;
    m_gapBegin = m_gapEnd = 0;
    m_cache.clear();
    m_listValid = false;
    m_pos = -1;
    m_bufferId = 0;
    m_buffer.fill(QVariant());
    m_state = TDataSetState::Inactive;
    if (!m_controlsDisabled)
        Q_EMIT StateChanged();
}

void TTable::SetIdWindow(int rows) {
    idWindow = qMax(1, rows);
}

int TTable::IdWindow() {
    return idWindow;
}

QVector<qint64> TTable::readIds(int limit) {
    QVariantList params;
    const QString where = whereClause(params);
    QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                      .arg(m_rowKey, TDatabase::QuoteName(TableName()), where, orderBy());
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    const QString what = QStringLiteral("Unable to read table ") + TableName();
    auto st = prepareBound(sql, params, what);
    QVector<qint64> ids;
    ids.reserve(limit >= 0 ? qMin(limit, 1024) : qMax<qsizetype>(m_ids.size(), 1024));
    while (step(*st, what))
        ids.append(st->Int64(0));
    return ids;
}

void TTable::reloadIds(bool all) {
    QVariantList params;
    const QString where = whereClause(params);
    // Counters first: a change during the read makes the next look re-read again.
    m_seenTable = *m_counter;
    m_seenGlobal = m_db.GlobalChangeCount();
    ResetStream();
    m_streamSql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                      .arg(m_selectList, TDatabase::QuoteName(TableName()), where, orderBy());
    m_streamParams = params;
    const int window = all ? -1 : idWindow;
    m_ids = readIds(window);
    m_gapBegin = m_gapEnd = 0;
    // A window that came back short holds the whole list.
    m_idsComplete = window < 0 || m_ids.size() < window;
    m_idsAscending = std::is_sorted(m_ids.cbegin(), m_ids.cend());
    m_cache.clear();
    m_listValid = true;
    if (!m_controlsDisabled)
        Q_EMIT RowsChanged();
}

void TTable::ensureAllIds(bool reload) {
    if (m_idsComplete || m_state == TDataSetState::Inactive)
        return;
    if (reload && m_state == TDataSetState::Browse && !isFresh(true)) {
        reloadKeeping(true);
        return;
    }
    const qint64 keep = m_pos >= 0 && m_pos < m_ids.size() ? m_ids[m_pos] : 0;
    QVector<qint64> ids = readIds(-1);
    // Unchanged, the loaded part is the start of the whole list: positions, the cache and a walk
    // in progress stay as they are.
    const bool changed = !isFresh(true);
    m_ids = std::move(ids);
    m_idsComplete = true;
    m_gapBegin = m_gapEnd = 0;
    m_idsAscending = std::is_sorted(m_ids.cbegin(), m_ids.cend());
    if (changed) {
        // The counters stay behind, so the next look in browse mode reads the list again.
        ResetStream();
        const int p = positionOf(keep);
        m_pos = p >= 0 ? p : qMin(m_pos, static_cast<int>(m_ids.size()) - 1);
    }
}

void TTable::readTail() {
    if (lengthKnown())
        return;
    QVariantList params;
    const QString where = whereClause(params);
    const QString table = TDatabase::QuoteName(TableName());
    const QString what = QStringLiteral("Unable to read table ") + TableName();
    auto st = prepareBound(QStringLiteral("SELECT count(*) FROM %1%2").arg(table, where), params, what);
    const qint64 count = step(*st, what) ? st->Int64(0) : 0;
    // No more than another window: the whole list, in one read.
    if (count <= m_ids.size() + qint64(idWindow) || count > std::numeric_limits<int>::max()) {
        ensureAllIds();
        return;
    }
    st = prepareBound(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5")
                          .arg(m_rowKey, table, where, orderBy(true))
                          .arg(idWindow),
                      params, what);
    const int head = static_cast<int>(m_ids.size());
    m_ids.resize(count);
    int p = static_cast<int>(count);
    try {
        while (p > head && step(*st, what))
            m_ids[--p] = st->Int64(0);
    } catch (const EQvError&) {
        m_ids.resize(head);
        throw;
    }
    m_gapBegin = head;
    m_gapEnd = p;
    // Zeros in the middle: positions are looked up one by one.
    m_idsAscending = false;
}

bool TTable::extendFromStream() {
    if (m_idsComplete || !m_stream || m_streamPos != m_ids.size() - 1)
        return false;
    // The walk has matched every record number loaded so far, so its rows go on in the same order.
    bool failed = false;
    if (streamStep(&failed)) {
        const qint64 id = m_stream->Int64(0);
        if (m_idsAscending && !m_ids.isEmpty() && id < m_ids.last())
            m_idsAscending = false;
        m_ids.append(id);
        m_streamRow.resize(m_dataCount);
        for (int c = 0; c < m_dataCount; ++c)
            m_streamRow[c] = m_stream->Value(c + 1);
        m_streamPos = static_cast<int>(m_ids.size()) - 1;
        m_streamRowAhead = true;
        return true;
    }
    ResetStream();
    if (failed)
        return false; // a full read reports the error
    m_idsComplete = true;
    return true;
}

int TTable::findPosition(qint64 id) {
    if (id == 0)
        return -1;
    int p = positionOf(id);
    if (p < 0 && !m_idsComplete) {
        ensureAllIds();
        p = positionOf(id);
    }
    return p;
}

int TTable::placeAfterReload(qint64 keep, int oldPos) {
    const int p = findPosition(keep);
    if (p >= 0)
        return p;
    if (oldPos >= m_ids.size() || inGap(oldPos))
        ensureAllIds();
    return m_ids.isEmpty() ? -1 : qBound(0, oldPos, static_cast<int>(m_ids.size()) - 1);
}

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
    setPosition(p, p >= 0 && m_ids.value(p) != keep);
    if (m_ids.isEmpty())
        m_bof = m_eof = true;
}

bool TTable::fetchRows(const QVector<qint64>& ids, bool walking) {
    const QString what = QStringLiteral("Unable to read table ") + TableName();
    if (walking && !m_fetchWalk)
        m_fetchWalk =
            prepareBound(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                             .arg(m_selectList, TDatabase::QuoteName(TableName()), m_rowKey,
                                  QStringList(WalkBlock, QStringLiteral("?")).join(QLatin1Char(','))),
                         {}, what, true);
    TDbStatement& fetch = walking ? *m_fetchWalk : *m_fetch;
    const int size = walking ? WalkBlock : FetchBlock;
    fetch.Reset();
    for (int i = 0; i < size; ++i) {
        if (i < ids.size())
            fetch.BindInt64(i + 1, ids[i]);
        else
            fetch.Bind(i + 1, QVariant());
    }
    if (m_cache.size() > 16384)
        m_cache.clear();
    while (step(fetch, what)) {
        TRow row(m_dataCount);
        for (int c = 0; c < m_dataCount; ++c)
            row[c] = fetch.Value(c + 1);
        m_cache.insert(fetch.Int64(0), std::move(row));
    }
    fetch.Reset();
    return true;
}

const TTable::TRow* TTable::fetch(int position) {
    if (position < 0 || position >= m_ids.size())
        return nullptr;
    const qint64 id = m_ids[position];
    if (m_streamRowAhead) {
        m_streamRowAhead = false;
        if (position == m_streamPos)
            return &m_streamRow;
    }
    // A walk that starts again from the first record reads the ordered rows anew.
    if (position == 0 && m_stream && m_streamPos != -1)
        ResetStream();
    // A walk forward from anywhere (a search from the current record) reads the ordered rows
    // too, once it has gone on past a few blocks of single reads.
    const bool forward = position > 0 && position == m_pos + 1;
    const bool fromHere =
        forward && !m_stream && m_forwardBlocks >= ForwardBlocksBeforeStream && !m_cache.contains(id);
    if (m_streams && (fromHere || (position == m_streamPos + 1 && (m_stream || position == 0)))) {
        if (!m_stream) {
            const QString sql = fromHere ? m_streamSql + m_db.Engine().OffsetClause() : m_streamSql;
            m_stream =
                prepareBound(sql, m_streamParams, QStringLiteral("Unable to read table ") + TableName());
            if (fromHere) {
                m_stream->BindInt64(static_cast<int>(m_streamParams.size()) + 1, position);
                m_streamPos = position - 1;
            }
            if (!m_streamResetQueued) {
                m_streamResetQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this]() {
                        m_streamResetQueued = false;
                        ResetStream();
                    },
                    Qt::QueuedConnection);
            }
        }
        if (streamStep() && m_stream->Int64(0) == id) {
            // Rows read in order are used once; they bypass the cache.
            m_streamRow.resize(m_dataCount);
            for (int c = 0; c < m_dataCount; ++c)
                m_streamRow[c] = m_stream->Value(c + 1);
            m_streamPos = position;
            return &m_streamRow;
        }
        ResetStream();
    }
    auto it = m_cache.constFind(id);
    if (it != m_cache.constEnd())
        return &it.value();
    if (!forward)
        m_forwardBlocks = 0;
    else if (m_forwardBlocks++ == 0)
        // Only a walk done in one go counts: moves a user makes one by one do not.
        QMetaObject::invokeMethod(
            this, [this]() { m_forwardBlocks = 0; }, Qt::QueuedConnection);
    // Read a block around the position: moves and grids go on in one direction.
    const bool walking = !m_streams && forward && m_forwardBlocks > ForwardBlocksBeforeStream;
    const int size = walking ? WalkBlock : FetchBlock;
    QVector<qint64> block;
    block.reserve(size);
    const int dir = (position > 0 && position == m_pos - 1) ? -1 : 1;
    // Only the neighbours are looked at: rows already read further on are not searched past.
    for (int p = position, seen = 0;
         block.size() < size && seen < 2 * size && p >= 0 && p < m_ids.size() && !inGap(p); p += dir, ++seen)
        if (!m_cache.contains(m_ids[p]))
            block.append(m_ids[p]);
    fetchRows(block, walking);
    it = m_cache.constFind(id);
    return it != m_cache.constEnd() ? &it.value() : nullptr;
}

void TTable::runHooks(const QVector<THook>& hooks) {
    for (const THook& h : hooks)
        h(*this);
}

void TTable::runCalc(QVector<QVariant>& buffer) {
    if (OnCalcFields.isEmpty())
        return;
    for (int i = m_dataCount; i < FieldCount(); ++i)
        if (m_fields[static_cast<size_t>(i)]->FieldKind() == TField::fkCalculated)
            buffer[i] = QVariant();
    QVector<QVariant>* prev = m_active;
    const TDataSetState prevState = m_state;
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

void TTable::loadBuffer(qint64 id, const TRow* row) {
    m_bufferId = id;
    // Rows come from the list read then or from reads after it.
    m_bufferSeen = m_seenGlobal >> TDatabase::ExternalShift;
    if (row == &m_streamRow) {
        // A row read in order is used once: it becomes the buffer instead of being copied.
        const qsizetype size = m_buffer.size();
        m_buffer.swap(m_streamRow);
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

void TTable::setPosition(int pos, bool emitScroll) {
    // The middle of the list is read when a move reaches it.
    if (inGap(pos))
        ensureAllIds(false);
    m_pos = pos;
    if (pos < 0 || pos >= m_ids.size()) {
        m_pos = -1;
        loadBuffer(0, nullptr);
    } else {
        const TRow* row = fetch(pos);
        loadBuffer(m_ids[pos], row);
    }
    if (emitScroll) {
        runHooks(AfterScroll);
        if (!m_controlsDisabled)
            Q_EMIT RecordChanged();
    }
}

int TTable::positionOf(qint64 id) const {
    if (id == 0)
        return -1;
    if (m_pos >= 0 && m_pos < m_ids.size() && m_ids[m_pos] == id)
        return m_pos;
    if (m_idsAscending) {
        // In the order of the record numbers the list is sorted: no need to look at every entry.
        const auto it = std::lower_bound(m_ids.cbegin(), m_ids.cend(), id);
        return it != m_ids.cend() && *it == id ? static_cast<int>(it - m_ids.cbegin()) : -1;
    }
    const qsizetype i = m_ids.indexOf(id);
    return i < 0 ? -1 : static_cast<int>(i);
}

void TTable::CheckBrowseMode() {
    checkActive();
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    UpdateRecord();
    // A record nobody changed is let go rather than saved: an untouched new record would
    // otherwise become an empty row.
    if (m_modified && !NewRecordLacksKey())
        Post();
    else
        Cancel();
}

bool TTable::NewRecordLacksKey() const {
    return m_state == TDataSetState::Insert && !NewRecordKey.isEmpty() && FieldByName(NewRecordKey)->IsNull();
}

void TTable::AddUpdateRecordHandler(QObject* owner, std::function<void()> handler) {
    RemoveUpdateRecordHandler(owner);
    m_updateRecord.append({QPointer<QObject>(owner), std::move(handler)});
}

void TTable::RemoveUpdateRecordHandler(QObject* owner) {
    m_updateRecord.removeIf([owner](const auto& h) { return h.first == owner || h.first.isNull(); });
}

void TTable::UpdateRecord() {
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    for (const auto& [owner, handler] : QVector(m_updateRecord))
        if (owner)
            handler();
}

void TTable::First() {
    CheckBrowseMode();
    ensureFresh(true);
    setPosition(m_ids.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_ids.isEmpty();
}

void TTable::Last() {
    CheckBrowseMode();
    ensureFresh(true);
    readTail();
    setPosition(static_cast<int>(m_ids.size()) - 1);
    m_eof = true;
    m_bof = m_ids.isEmpty();
}

void TTable::Next() {
    CheckBrowseMode();
    ensureFresh(false);
    if (m_pos + 1 >= m_ids.size() && !lengthKnown() && !extendFromStream())
        ensureAllIds();
    if (m_pos + 1 < m_ids.size()) {
        setPosition(m_pos + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
        if (m_ids.isEmpty())
            m_bof = true;
    }
}

void TTable::Prior() {
    CheckBrowseMode();
    ensureFresh(false);
    if (m_pos > 0) {
        setPosition(m_pos - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
        if (m_ids.isEmpty())
            m_eof = true;
    }
}

int TTable::MoveBy(int distance) {
    CheckBrowseMode();
    ensureFresh(false);
    if (distance > 0 && static_cast<qint64>(m_pos) + distance >= m_ids.size() && !lengthKnown())
        ensureAllIds();
    if (m_ids.isEmpty())
        return 0;
    const int target = static_cast<int>(
        qBound<qint64>(0, static_cast<qint64>(m_pos) + distance, static_cast<qint64>(m_ids.size()) - 1));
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
    return m_ids.isEmpty(); // the first window answers this
}

int TTable::RecordCount() {
    checkActive();
    ensureFresh(false);
    if (!lengthKnown())
        ensureAllIds();
    return static_cast<int>(m_ids.size());
}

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
    if (recNo > m_ids.size() && !lengthKnown())
        ensureAllIds();
    if (recNo < 1 || recNo > m_ids.size())
        return;
    setPosition(recNo - 1);
    m_bof = m_eof = false;
}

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

void TTable::SetRange(const QVariantList& startValues, const QVariantList& endValues) {
    CheckBrowseMode();
    m_hasRange = true;
    m_rangeStart = startValues;
    m_rangeEnd = endValues;
    reloadIds();
    setPosition(m_ids.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_ids.isEmpty();
}

void TTable::CancelRange() {
    if (!m_hasRange)
        return;
    m_hasRange = false;
    if (Active()) {
        CheckBrowseMode();
        const qint64 keep = m_bufferId;
        reloadIds();
        const int p = findPosition(keep);
        setPosition(p >= 0 ? p : (m_ids.isEmpty() ? -1 : 0));
        m_bof = m_eof = m_ids.isEmpty();
    }
}

void TTable::SetFilter(const TTableFilter& filter) {
    // Checked before it is applied: a filter naming a missing field changes nothing.
    QVariantList params;
    const TTableFilter check = filter;
    const auto resolve = [this](const QString& name, TFieldType& type, QString& column) {
        const TField* f = FindField(name);
        if (!f || f->FieldKind() != TField::fkData)
            return false;
        type = f->DataType();
        column = TDatabase::QuoteName(f->FieldName());
        return true;
    };
    check.ToSql(resolve, params);
    m_filter = filter;
    if (Active()) {
        CheckBrowseMode();
        const qint64 keep = m_bufferId;
        reloadIds();
        const int p = findPosition(keep);
        setPosition(p >= 0 ? p : (m_ids.isEmpty() ? -1 : 0));
        m_bof = m_eof = m_ids.isEmpty();
    }
}

void TTable::ClearFilter() {
    SetFilter(TTableFilter());
}

bool TTable::Locate(const QString& fields, const QVariantList& values, TLocateOptions options) {
    CheckBrowseMode();
    ensureFresh(true);
    QVariantList params;
    QString where = whereClause(params);
    QStringList conds;
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < names.size(); ++i) {
        const TField* f = m_fields[static_cast<size_t>(dataFieldIndex(names[i].trimmed()))].get();
        const QString col = TDatabase::QuoteName(f->FieldName());
        const QVariant v = ToStorage(f->DataType(), values.value(i), 0);
        const bool text = f->DataType() == TFieldType::String || f->DataType() == TFieldType::Memo;
        if (v.isNull()) {
            conds << col + QStringLiteral(" IS NULL");
        } else if (text && options.testFlag(loPartialKey)) {
            if (options.testFlag(loCaseInsensitive)) {
                conds << col + QStringLiteral(" LIKE ? ESCAPE '\\'");
                params << EscapeLike(v.toString()) + QLatin1Char('%');
            } else {
                conds << QStringLiteral("substr(%1, 1, ?) = ?").arg(col);
                params << v.toString().size() << v;
            }
        } else if (text && options.testFlag(loCaseInsensitive)) {
            conds << col + QStringLiteral(" = ?") + TCollation::Clause();
            params << v;
        } else {
            conds << col + QStringLiteral(" = ?");
            params << v;
        }
    }
    if (conds.isEmpty())
        return false;
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
             conds.join(QStringLiteral(" AND "));
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1")
                            .arg(m_rowKey, TDatabase::QuoteName(TableName()), where, orderBy());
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

int TTable::compareKey(const TRow& row, const QVariantList& key, int count) const {
    const TIndexDef* index = CurrentIndex();
    const QStringList fields = IndexFieldNames();
    const bool noCase = index && index->Options.testFlag(ixCaseInsensitive);
    const bool desc = index && index->Options.testFlag(ixDescending);
    for (int i = 0; i < count && i < fields.size(); ++i) {
        const TField* f = FieldByName(fields[i]);
        const QVariant k = ToStorage(f->DataType(), key[i], 0);
        int c = compareStored(row[f->Index()], k,
                              noCase &&
                                  (f->DataType() == TFieldType::String || f->DataType() == TFieldType::Memo));
        if (desc)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

int TTable::lowerBound(const QVariantList& values, int count) {
    if (hasGap())
        ensureAllIds(false);
    for (;;) {
        int lo = 0, hi = static_cast<int>(m_ids.size());
        while (count > 0 && lo < hi) {
            const int mid = (lo + hi) / 2;
            const TRow* row = m_cache.contains(m_ids[mid]) ? &m_cache[m_ids[mid]] : fetchOne(mid);
            if (row && compareKey(*row, values, count) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        // The loaded part starts the order: a place inside it is the place in the whole list.
        if (lo < m_ids.size() || m_idsComplete)
            return lo;
        ensureAllIds();
    }
}

bool TTable::SearchText(const QString& text, bool* wrapped) {
    if (wrapped)
        *wrapped = false;
    CheckBrowseMode();
    ensureFresh(true, true);
    const int count = static_cast<int>(m_ids.size());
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
                const int p = (start + i) % count;
                setPosition(p, false);
                if (recordHolds(text))
                    found = p;
            }
        } catch (...) {
            setPosition(start, false);
            EnableControls();
            throw;
        }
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
        if (matches.contains(m_ids[p])) {
            if (wrapped)
                *wrapped = p < start;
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
            own << quotedField(f->FieldName());
            break;
        case TField::fkCalculated:
            if (f->SearchSql.isEmpty())
                return false;
            calculated << QLatin1Char('(') + f->SearchSql + QLatin1Char(')');
            break;
        case TField::fkLookup: {
            if (!f->LookupDataSet)
                break; // always empty
            const QStringList keys = f->KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            const QStringList theirs = f->LookupKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            const TField* key = keys.size() == 1 ? FindField(keys.first().trimmed()) : nullptr;
            if (&f->LookupDataSet->Database() != &m_db || theirs.size() != 1 || !key ||
                key->FieldKind() != TField::fkData)
                return false;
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
    QVariantList params;
    QString where = whereClause(params);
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
    if (conditions.isEmpty())
        return true;
    where += (where.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) +
             conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    const QString what = QStringLiteral("Unable to search table ") + TableName();
    auto st = prepareBound(
        QStringLiteral("SELECT %1 FROM %2%3").arg(m_rowKey, TDatabase::QuoteName(TableName()), where), params,
        what);
    while (step(*st, what))
        matches.insert(st->Int64(0));
    return true;
}

bool TTable::FindKey(const QVariantList& values) {
    CheckBrowseMode();
    ensureFresh(true);
    const int count = static_cast<int>(qMin<qsizetype>(values.size(), IndexFieldNames().size()));
    if (count == 0 || m_ids.isEmpty())
        return false;
    const int lo = lowerBound(values, count);
    if (lo >= m_ids.size())
        return false;
    const TRow* row = fetch(lo);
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
    if (m_ids.isEmpty())
        return;
    const int lo = lowerBound(values, count);
    setPosition(qMin(lo, static_cast<int>(m_ids.size()) - 1));
    m_bof = m_eof = false;
}

QVariant TTable::Lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField) {
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList conds;
    QVariantList params;
    for (int i = 0; i < names.size(); ++i) {
        const TField* f = m_fields[static_cast<size_t>(dataFieldIndex(names[i].trimmed()))].get();
        const QVariant v = ToStorage(f->DataType(), keyValues.value(i), 0);
        if (v.isNull())
            return QVariant();
        conds << TDatabase::QuoteName(f->FieldName()) + QStringLiteral(" = ?");
        params << v;
    }
    const TField* result = m_fields[static_cast<size_t>(dataFieldIndex(resultField))].get();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                            .arg(TDatabase::QuoteName(result->FieldName()), TDatabase::QuoteName(TableName()),
                                 conds.join(QStringLiteral(" AND ")));
    const QString what = QStringLiteral("Unable to search table ") + TableName();
    auto st = prepareBound(sql, params, what);
    // A read that failed is told, not taken (and kept) as a key nobody has.
    return step(*st, what) ? FromStorage(result->DataType(), st->Value(0)) : QVariant();
}

void TTable::LookupMap(const QString& keyField, const QString& resultField, QHash<QString, QVariant>* text,
                       QHash<qint64, QVariant>* integer) {
    const TField* key = m_fields[static_cast<size_t>(dataFieldIndex(keyField.trimmed()))].get();
    const TField* result = m_fields[static_cast<size_t>(dataFieldIndex(resultField))].get();
    const QString sql =
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IS NOT NULL")
            .arg(TDatabase::QuoteName(key->FieldName()), TDatabase::QuoteName(result->FieldName()),
                 TDatabase::QuoteName(TableName()));
    const QString what = QStringLiteral("Unable to search table ") + TableName();
    auto st = prepareBound(sql, {}, what);
    while (step(*st, what)) {
        // The first row of a key wins, as a lookup of that key finds it.
        if (integer && st->IsInteger(0)) {
            const qint64 k = st->Int64(0);
            if (!integer->contains(k))
                integer->insert(k, FromStorage(result->DataType(), st->Value(1)));
        } else if (text) {
            const QString sig = st->Value(0).toString() + QChar(0x1F);
            if (!text->contains(sig))
                text->insert(sig, FromStorage(result->DataType(), st->Value(1)));
        }
    }
}

int TTable::countMiss(const TField* f) const {
    // Only misses in one go count (a walk, a report, a grid read whole): a user moving from
    // record to record never waits for the whole lookup table to be read.
    if (f->m_lookupMisses++ == 0)
        QMetaObject::invokeMethod(
            const_cast<TTable*>(this), [f]() { f->m_lookupMisses = 0; }, Qt::QueuedConnection);
    return f->m_lookupMisses;
}

QVariant TTable::lookupValue(const TField* f, const QVector<QVariant>& buffer) const {
    if (!f->LookupDataSet)
        return QVariant();
    if (f->m_lookupKeys.isEmpty())
        for (const QString& k : f->KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            f->m_lookupKeys << FindField(k.trimmed())->Index();
    if (f->m_lookupCounted != f->LookupDataSet) {
        f->m_lookupCounter = f->LookupDataSet->Database().ChangeCounter(f->LookupDataSet->TableName());
        f->m_lookupCounted = f->LookupDataSet;
    }
    const quint64 seen =
        *f->m_lookupCounter + (static_cast<quint64>(f->LookupDataSet->Database().GlobalChangeCount()) << 1);
    if (seen != f->m_lookupSeen) {
        f->m_lookupCache.clear();
        f->m_lookupIntCache.clear();
        f->m_lookupSeen = seen;
        f->m_lookupMisses = 0;
        f->m_lookupComplete = false;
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
            if (f->m_lookupComplete)
                return asText();
            if (countMiss(f) > LookupMissesBeforeMap) {
                f->LookupDataSet->LookupMap(f->LookupKeyFields, f->LookupResultField, &f->m_lookupCache,
                                            &f->m_lookupIntCache);
                f->m_lookupComplete = true;
                return f->m_lookupIntCache.contains(key) ? f->m_lookupIntCache.value(key) : asText();
            }
            const TField* kf = m_fields[static_cast<size_t>(f->m_lookupKeys.first())].get();
            const QVariant v = f->LookupDataSet->Lookup(
                f->LookupKeyFields, {FromStorage(kf->DataType(), stored)}, f->LookupResultField);
            if (f->m_lookupIntCache.size() > 10000)
                f->m_lookupIntCache.clear();
            f->m_lookupIntCache.insert(key, v);
            return v;
        }
    }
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
    if (m_buffer[f->Index()] == stored && m_buffer[f->Index()].isNull() == stored.isNull())
        return;
    m_buffer[f->Index()] = stored;
    m_changed[f->Index()] = true;
    m_modified = true;
    runCalc(m_buffer);
    if (!m_controlsDisabled)
        Q_EMIT FieldChanged(f);
}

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
            m_changed[i] = true;
        }
    }
    m_modified = false;
    setState(TDataSetState::Insert);
    runHooks(OnNewRecord);
    if (defaults)
        defaults(*this);
    runCalc(m_buffer);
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
    m_db.ReleaseReaders();
    const QVector<QVariant> shown = m_buffer;
    const quint64 shownSeen = m_bufferSeen;
    if (!refreshBuffer(m_bufferId))
        throw EQvError(QStringLiteral("%1: the record was deleted by another user").arg(TableName()));
    // The edit stands on what the user was looking at. Only this program's own saves since then
    // (counts kept by other tables, a walk's older read) are taken in silently; when another
    // program saved meanwhile, the values shown stay the baseline, and a save over a record it
    // changed is refused with its values.
    if (m_bufferSeen != shownSeen) {
        m_buffer = shown;
        m_bufferSeen = shownSeen;
    }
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
    m_cache.remove(id);
    fetchRows({id});
    auto it = m_cache.constFind(id);
    if (it == m_cache.constEnd())
        return false;
    loadBuffer(id, &it.value());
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
    if (!refreshBuffer(id))
        loadBuffer(id, nullptr);
    m_listValid = false;
    if (!m_controlsDisabled)
        Q_EMIT RecordChanged();
}

void TTable::checkNotChanged(const TRow& stored, bool overwrite) {
    QVector<EQvRecordChanged::TDifference> differences;
    for (int i = 0; i < m_dataCount; ++i) {
        const TField* f = m_fields[static_cast<size_t>(i)].get();
        // Who saved last and when is no difference the user could settle.
        if (f->Derived() || TAuditStamp::IsStampField(f->FieldName()) ||
            compareStored(stored[i], m_saved.value(i), false) == 0)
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

void TTable::post(bool overwrite) {
    checkActive();
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    UpdateRecord();
    const bool inserting = m_state == TDataSetState::Insert;
    qint64 id = m_bufferId;
    ResetStream();
    {
        // The rules (composed fields, stamps, next numbers), the check that nobody changed the
        // record meanwhile and the write are one transaction: what the rules read is what the
        // save stands on.
        TTransaction tx(m_db);
        runHooks(BeforePost);
        for (int i = 0; i < m_dataCount; ++i) {
            const TField* f = m_fields[static_cast<size_t>(i)].get();
            if (f->Required() && m_buffer[i].isNull() && f->DataType() != TFieldType::AutoInc)
                throw EQvError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel()));
        }
        if (!inserting) {
            m_cache.remove(id);
            fetchRows({id});
            auto it = m_cache.constFind(id);
            if (it == m_cache.constEnd())
                throw EQvError(QStringLiteral("%1: the record was deleted by another user").arg(TableName()));
            checkNotChanged(it.value(), overwrite);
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
        QStringList cols;
        QVariantList params;
        for (int i = 0; i < m_dataCount; ++i) {
            if (!m_changed.value(i))
                continue;
            cols << TDatabase::QuoteName(m_fields[static_cast<size_t>(i)]->FieldName());
            params << m_buffer[i];
        }
        QByteArray sql;
        if (inserting) {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql =
                (cols.isEmpty()
                     ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(TDatabase::QuoteName(TableName()))
                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(TDatabase::QuoteName(TableName()), cols.join(QStringLiteral(", ")),
                                marks.join(QLatin1Char(','))))
                    .toUtf8();
        } else if (!cols.isEmpty()) {
            sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                      .arg(TDatabase::QuoteName(TableName()), cols.join(QStringLiteral(" = ?, ")), m_rowKey)
                      .toUtf8();
            params << m_bufferId;
        }
        if (!sql.isEmpty()) {
            const QString what = QStringLiteral("Unable to save the record in ") + TableName();
            auto st = prepareBound(QString::fromUtf8(sql), params, what);
            step(*st, what);
            st.reset();
            if (inserting)
                id = m_db.Engine().LastInsertKey();
            else if (m_db.Engine().RowsChanged() == 0)
                throw EQvError(QStringLiteral("%1: the record was deleted by another user").arg(TableName()));
            runHooks(AfterWrite);
        }
        tx.Commit();
        if (!sql.isEmpty())
            m_db.NoteChange(TableName());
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
    if (inserting) {
        const TRow* row = fetch(m_pos);
        loadBuffer(m_pos >= 0 ? m_ids[m_pos] : 0, row);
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
    if (m_state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == TDataSetState::Edit)
        Cancel();
    ensureFresh(false);
    // The record after the last one loaded takes its place; positions move on past the middle.
    if (m_pos + 1 >= m_ids.size() || hasGap())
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
        auto st = prepareBound(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TDatabase::QuoteName(TableName()), m_rowKey),
            {id}, what);
        step(*st, what);
        runHooks(AfterWrite);
        tx.Commit();
    }
    const bool wasFresh = isFresh(false);
    m_db.NoteChange(TableName());
    m_cache.remove(id);
    m_ids.removeAt(m_pos);
    if (wasFresh)
        m_seenTable = *m_counter;
    const int p = qMin(m_pos, static_cast<int>(m_ids.size()) - 1);
    setPosition(p);
    m_bof = m_eof = m_ids.isEmpty();
    if (!m_controlsDisabled)
        Q_EMIT RowsChanged();
    runHooks(AfterDelete);
}

QString TTable::DeleteRefusal() {
    for (const TDeleteCheck& check : std::as_const(DeleteChecks))
        if (QString refusal = check(*this); !refusal.isEmpty())
            return refusal;
    return QString();
}

void TTable::Refresh() {
    CheckBrowseMode();
    const qint64 keep = m_bufferId;
    const int oldPos = m_pos;
    reloadIds();
    const int p = placeAfterReload(keep, oldPos);
    setPosition(p);
    m_bof = m_eof = m_ids.isEmpty();
}

QVariant TTable::ValueAt(int position, int fieldIndex) {
    checkActive();
    if (m_state == TDataSetState::Browse)
        ensureFresh(false);
    if ((position >= m_ids.size() && !lengthKnown()) || inGap(position))
        ensureAllIds();
    if (position == m_pos && m_state != TDataSetState::Inactive)
        return fieldValue(Field(fieldIndex));
    const TRow* row = fetch(position);
    if (!row)
        return QVariant();
    const TField* f = Field(fieldIndex);
    if (f->FieldKind() == TField::fkData)
        return FromStorage(f->DataType(), (*row)[fieldIndex]);
    QVector<QVariant> buffer(FieldCount());
    for (int i = 0; i < m_dataCount; ++i)
        buffer[i] = (*row)[i];
    if (f->FieldKind() == TField::fkLookup)
        return lookupValue(f, buffer);
    runCalc(buffer);
    return buffer[fieldIndex];
}

TTable::TBookmark TTable::BookmarkAt(int position) {
    checkActive();
    ensureFresh(false);
    if ((position >= m_ids.size() && !lengthKnown()) || inGap(position))
        ensureAllIds();
    return position >= 0 && position < m_ids.size() ? m_ids[position] : 0;
}

void TTable::EnableControls() {
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) {
        Q_EMIT RowsChanged();
        Q_EMIT RecordChanged();
    }
}

void SetFieldDisplay(TTable& table, const QString& fieldName, const QString& label, bool visible) {
    TField* f = table.FindField(fieldName);
    if (!f)
        return;
    if (!label.isEmpty())
        f->SetDisplayLabel(label);
    f->SetVisible(visible);
}

void SelectIndex(TTable& table, const QString& indexName) {
    table.SetIndexName(indexName.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                                : indexName);
}
