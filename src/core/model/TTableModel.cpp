/*
 * Presents a table object's rows and visible fields as a Qt item model and writes cell edits back
 * through the same table. The table's signals lead either to a reset, which rebuilds the column
 * map and the row count, or to a dataChanged for one row; cell values are otherwise read from the
 * table when a view asks. A pending new record is one extra row after the stored ones, at index
 * m_rows. Resets can be held by a counter and then run later as one. The values kept for sorting
 * belong to the current rows and are dropped on a reset or when more rows are offered.
 */
#include "core/model/TTableModel.h"

#include "core/model/EQvRecordChanged.h"

#include "core/model/EQvError.h"
#include "core/model/TTable.h"

TTableModel::TTableModel(TTable* table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {
    connect(table, &TTable::RowsChanged, this, &TTableModel::requestReset);
    connect(table, &TTable::StateChanged, this, [this]() {
        if (!m_table)
            return;
        // Rows read again while a cell's change was being saved are shown before anything
        // else happens to the table (a new record, say, that comes after them).
        if (m_resetWaiting && m_held == 0) {
            Reset();
            return;
        }
        // Being in Insert must agree with m_pending: starting a new record adds the extra row, and
        // posting or cancelling it takes the row away.
        if (!m_table->Active() || (m_showsNew && (m_table->State() == TDataSetState::Insert) != m_pending))
            requestReset();
        else if (m_table->State() == TDataSetState::Browse) {
            const int rows = m_table->RecordCount();
            // The expected count is worked out as Reset does it. With 1000 records and 256 offered
            // it is 256, so nothing happens; with 200 records left it is 200, and the rows are
            // read again.
            if (m_rows != (m_incremental ? qMin(rows, qMax(m_offered, FetchStep)) : rows))
                requestReset();
        }
    });
    const auto rowChanged = [this]() {
        if (!m_table || !m_table->Active())
            return;
        // RecNo counts from 1, model rows from 0. Without an extra row NewRow() is -1, which the
        // next test drops.
        const int row = m_table->State() == TDataSetState::Insert ? NewRow() : m_table->RecNo() - 1;
        if (row >= 0 && row < rowCount() && (m_table->State() != TDataSetState::Insert || m_pending)) {
            // The values read for sorting follow a record changed in place.
            if (m_sortColumn >= 0 && row < m_sortValues.size() && m_table->State() == TDataSetState::Browse)
                m_sortValues[row] = m_table->ValueAt(row, m_columns[m_sortColumn]);
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
    };
    connect(table, &TTable::RecordChanged, this, rowChanged);
    // Passed on only while the new record is shown: its cells come straight from the fields, so a
    // field change is visible there before anything is saved.
    connect(table, &TTable::FieldChanged, this, [this, rowChanged]() {
        if (m_pending)
            rowChanged();
    });
    Reset();
}

void TTableModel::SetIncremental(bool on) {
    m_incremental = on;
    // Forgets how far the view had scrolled, so that Reset starts again with one block.
    m_offered = 0;
    Reset();
}

bool TTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_incremental && m_table && m_table->Active() &&
           m_rows < m_table->RecordCount();
}

void TTableModel::fetchMore(const QModelIndex& parent) {
    // FetchUpTo takes the index of the last row wanted, hence the - 1: with 256 rows shown it asks
    // for row 511, which makes 512.
    if (canFetchMore(parent))
        FetchUpTo(m_rows + FetchStep - 1);
}

void TTableModel::FetchUpTo(int row) {
    if (!m_incremental || !m_table || !m_table->Active() || row < m_rows)
        return;
    // With 300 records and 256 rows shown, a request for row 511 adds rows 256 to 299.
    const int last = qMin(row, m_table->RecordCount() - 1);
    if (last < m_rows)
        return;
    // Before a new record shown as the last row.
    beginInsertRows(QModelIndex(), m_rows, last);
    // m_offered outlives a reset, which then offers as many rows again instead of falling back to
    // one block.
    m_rows = m_offered = last + 1;
    m_sortColumn = -1;
    m_sortValues.clear();
    endInsertRows();
}

void TTableModel::SetShowsNewRow(bool on) {
    if (on && !m_showsNew && m_table)
        // The new record comes after the rows as they are now: rows saved a moment ago (the
        // last new one, say) are counted before it, not taken for it.
        m_table->BeforeInsert.append([](TTable& t) { t.RecordCount(); });
    m_showsNew = on;
    Reset();
}

void TTableModel::HoldResets(bool on) {
    // Holds nest: every call with true needs its own call with false, or resets stay waiting.
    m_held += on ? 1 : -1;
    if (m_held == 0 && m_resetWaiting)
        QMetaObject::invokeMethod(
            this,
            [this]() {
                // Tested again because the call is queued: by the time it runs a new hold may have
                // begun, or a state change may already have done the reset.
                if (m_resetWaiting && m_held == 0)
                    Reset();
            },
            Qt::QueuedConnection);
}

void TTableModel::requestReset() {
    if (m_held > 0)
        m_resetWaiting = true;
    else
        Reset();
}

void TTableModel::Reset() {
    m_resetWaiting = false;
    beginResetModel();
    m_sortColumn = -1;
    m_sortValues.clear();
    m_columns.clear();
    m_rows = 0;
    if (m_table) {
        for (int i = 0; i < m_table->FieldCount(); ++i)
            if (m_table->Field(i)->Visible())
                m_columns << i;
        if (m_table->Active()) {
            m_rows = m_table->RecordCount();
            // With 1000 records the first reset offers 256 rows; after scrolling to 512 a reset
            // keeps 512, so the view does not lose its place.
            if (m_incremental)
                m_rows = m_offered = qMin(m_rows, qMax(m_offered, FetchStep));
        }
        m_pending = m_showsNew && m_table->Active() && m_table->State() == TDataSetState::Insert;
    }
    endResetModel();
}

int TTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows + (m_pending ? 1 : 0);
}

QVariant TTableModel::value(int row, int fieldIndex) const {
    // While a reset is held, the extra row can outlast the Insert state. It then reads as empty,
    // since the fields no longer hold the new record.
    if (row == NewRow())
        return m_table->State() == TDataSetState::Insert ? m_table->Field(fieldIndex)->Value() : QVariant();
    return m_table->ValueAt(row, fieldIndex);
}

int TTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TTableModel::data(const QModelIndex& index, int role) const {
    if (!m_table || !m_table->Active() || !index.isValid() || index.row() >= rowCount() ||
        index.column() >= m_columns.size())
        return QVariant();
    const int fieldIndex = m_columns[index.column()];
    const TField* f = m_table->Field(fieldIndex);
    switch (role) {
    case Qt::DisplayRole: {
        // A Boolean gives no text; it shows as a check box through CheckStateRole.
        if (f->DataType() == TFieldType::Boolean)
            return QVariant();
        return TField::DisplayTextOf(f->DataType(), value(index.row(), fieldIndex));
    }
    case Qt::EditRole:
        // Rows beyond the prepared values, such as the new record, fall through to an ordinary
        // read.
        if (index.column() == m_sortColumn && index.row() < m_sortValues.size())
            return m_sortValues[index.row()];
        return value(index.row(), fieldIndex);
    case KeyRole:
        // A lookup without a single stored key field answers with its shown value instead.
        if (const TField* key = f->FieldKind() == TField::fkLookup ? LookupKeyField(*f) : nullptr)
            return value(index.row(), key->Index());
        return value(index.row(), fieldIndex);
    case Qt::CheckStateRole:
        if (f->DataType() == TFieldType::Boolean)
            return value(index.row(), fieldIndex).toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        switch (f->DataType()) {
        case TFieldType::Integer:
        case TFieldType::AutoInc:
        case TFieldType::Float:
        case TFieldType::Currency:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return QVariant();
    }
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_table)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? m_table->Field(m_columns[section])->DisplayLabel() : QVariant();
    return section + 1;
}

Qt::ItemFlags TTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!m_editable || !m_table || !index.isValid())
        return f;
    const TField* field = m_table->Field(m_columns.value(index.column()));
    if (field->FieldKind() == TField::fkLookup)
        return m_lookupEditing && LookupKeyField(*field) ? f | Qt::ItemIsEditable : f;
    if (field->FieldKind() != TField::fkData || field->DataType() == TFieldType::AutoInc)
        return f;
    // A Boolean is toggled by its check box, so it gets that flag in place of the one that opens
    // an editor.
    return field->DataType() == TFieldType::Boolean ? f | Qt::ItemIsUserCheckable : f | Qt::ItemIsEditable;
}

bool TTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!m_editable || !m_table || !index.isValid() || (role != Qt::EditRole && role != Qt::CheckStateRole))
        return false;
    TField* field = m_table->Field(m_columns.value(index.column()));
    // Repeats the lookup condition of flags(), because setData can be called without asking for
    // the flags first.
    if (field->FieldKind() == TField::fkLookup && !(m_lookupEditing && LookupKeyField(*field)))
        return false;
    m_lastError.clear();
    // Taken before anything is written: Post can set off a reset, after which NewRow() answers
    // differently.
    const bool newRow = index.row() == NewRow();
    try {
        if (newRow) {
            // The new record takes the value and is saved once it has its key.
            if (m_table->State() != TDataSetState::Insert)
                return false;
            setField(field, value, role);
            // Without its key the record stays in Insert, and further cell edits add to it until
            // it can be posted.
            if (!m_table->NewRecordLacksKey())
                m_table->Post();
        } else {
            m_table->CheckBrowseMode();
            // Edit and SetValue work on the table's current record, so the table has to stand on
            // this row first; if it cannot get there the edit is given up.
            if (!m_table->GotoBookmark(m_table->BookmarkAt(index.row())))
                return false;
            m_table->Edit();
            setField(field, value, role);
            m_table->Post();
        }
    } catch (const EQvError& e) {
        const auto* clash = dynamic_cast<const EQvRecordChanged*>(&e);
        m_lastError = clash ? clash->Summary() : e.Message();
        // A refused new record stays to be mended or given up; a refused change gives way to
        // what is stored now, which the row then shows.
        if (m_table->State() == TDataSetState::Edit)
            m_table->Cancel();
        if (!newRow)
            Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        Q_EMIT ChangeRefused(m_lastError);
        return false;
    }
    // Read back from the table rather than taken from value: for a lookup column value is the key,
    // while sorting needs what the column shows.
    if (!newRow && index.column() == m_sortColumn && index.row() < m_sortValues.size())
        m_sortValues[index.row()] = m_table->ValueAt(index.row(), m_columns[index.column()]);
    Q_EMIT dataChanged(index, index);
    return true;
}

// Under CheckStateRole the value is a Qt::CheckState, so Checked is stored as true and both
// Unchecked and PartiallyChecked as false.
void TTableModel::setField(TField* field, const QVariant& value, int role) {
    if (field->FieldKind() == TField::fkLookup)
        // A lookup column is changed through its key: the value given is the key chosen.
        LookupKeyField(*field)->SetValue(value);
    else
        field->SetValue(role == Qt::CheckStateRole ? QVariant(value.toInt() == Qt::Checked) : value);
}

TField* TTableModel::LookupKeyField(const TField& lookup) const {
    // A semicolon separates several key fields, which one chosen value could not fill.
    if (lookup.FieldKind() != TField::fkLookup || lookup.KeyFields.contains(QLatin1Char(';')))
        return nullptr;
    TField* key = m_table ? m_table->FindField(lookup.KeyFields) : nullptr;
    return key && key->FieldKind() == TField::fkData ? key : nullptr;
}

void TTableModel::PrepareSortColumn(int column) {
    if (column == m_sortColumn || !m_table || !m_table->Active() || column < 0 || column >= m_columns.size())
        return;
    const int fieldIndex = m_columns[column];
    QVector<QVariant> values;
    values.reserve(m_rows);
    // In row order: the table reads its rows in one ordered pass.
    for (int row = 0; row < m_rows; ++row)
        values << m_table->ValueAt(row, fieldIndex);
    // Gathered in a local list first, so that if a read throws, m_sortColumn and m_sortValues
    // still belong together.
    m_sortValues = std::move(values);
    m_sortColumn = column;
}
