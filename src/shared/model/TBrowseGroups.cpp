/*
 * Shows the rows of a TBrowseProxy as a flat list of captions, records and footers. rebuild sorts
 * the rows into a tree of groups, giving each group one unbroken range of positions, then adds the
 * sums, lists the visible lines and indexes them. Opening or closing a group changes only its
 * flag, m_lines and the indexes made from it; a change in the order, number or grouping values of
 * the rows runs rebuild again. Record cells are read from the rows, captions and footers from the
 * groups.
 */
#include "shared/model/TBrowseGroups.h"

#include "core/model/TCollation.h"
#include "core/model/TField.h"
#include "core/model/TTable.h"
#include "core/model/TTableModel.h"
#include "shared/model/TBrowseProxy.h"

#include <QSet>
#include <algorithm>
#include <numeric>

namespace {

bool isBlank(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Blanks first, then numbers, dates and money by value and texts as the program sorts them.
int compareKeys(const QVariant& a, const QVariant& b) {
    const bool aBlank = isBlank(a), bBlank = isBlank(b);
    if (aBlank || bBlank)
        return aBlank == bBlank ? 0 : (aBlank ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        // Texts the collation holds equal are ordered by plain comparison, so two different texts
        // never compare as 0.
        const int c = TCollation::Compare(a.toString(), b.toString());
        return c != 0 ? c : a.toString().compare(b.toString());
    }
    if (a.userType() == qMetaTypeId<TCurrency>() && b.userType() == qMetaTypeId<TCurrency>()) {
        const auto x = a.value<TCurrency>(), y = b.value<TCurrency>();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Values that QVariant cannot order give 0, and the stable sort in buildLevel then leaves them
    // as they came.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

} // namespace

TBrowseGroups::TBrowseGroups(TBrowseProxy* rows, QObject* parent)
    : QAbstractProxyModel(parent), m_rows(rows) {
    setSourceModel(rows);
    // Any change in the rows' order or number regroups them.
    connect(rows, &QAbstractItemModel::modelReset, this, &TBrowseGroups::rebuild);
    connect(rows, &QAbstractItemModel::layoutChanged, this, &TBrowseGroups::rebuild);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &TBrowseGroups::rebuild);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &TBrowseGroups::rebuild);
    // One row that left its group is enough for a rebuild, whose reset already makes the views
    // read everything again. Otherwise the signal goes out row by row, since neighbouring rows may
    // stand on lines far apart, and a row in a closed group has no line to repaint.
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // A record moved to another group regroups the rows; any other change repaints.
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    if (!staysInItsGroups(row)) {
                        rebuild();
                        return;
                    }
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                    const int position = RecordPosition(row);
                    const int line = position < 0 ? -1 : m_lineOfPosition.value(position, -1);
                    if (line >= 0)
                        Q_EMIT dataChanged(index(line, topLeft.column()), index(line, bottomRight.column()));
                }
            });
    connect(rows, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    rebuild();
}

// Climbs from the record's innermost group to the outermost and compares the text shown now with
// the one each group was made from. With two grouping columns the innermost group is checked
// against m_columns[1] and its parent against m_columns[0].
bool TBrowseGroups::staysInItsGroups(int row) const {
    const int position = RecordPosition(row);
    if (!Grouped() || position < 0)
        return true;
    for (int g = m_leafOf[position]; g >= 0; g = m_groups[g].Parent)
        if (TBrowseProxy::CellText(m_rows->index(row, m_columns[m_groups[g].Level])) != m_groups[g].Value)
            return false;
    return true;
}

void TBrowseGroups::SetGroupColumns(const QVector<int>& columns) {
    if (columns == m_columns)
        return;
    m_columns = columns;
    rebuild();
}

TBrowseGroups::TLineKind TBrowseGroups::LineKind(int line) const {
    return line >= 0 && line < m_lines.size() ? m_lines[line].Kind : TLineKind::Record;
}

bool TBrowseGroups::IsExpanded(int line) const {
    return LineKind(line) == TLineKind::Caption && m_groups[m_lines[line].Ref].Expanded;
}

int TBrowseGroups::RecordPosition(int row) const {
    return m_positionOfRow.value(row, -1);
}

int TBrowseGroups::PositionAt(int line) const {
    return LineKind(line) == TLineKind::Record && line < m_lines.size() ? m_lines[line].Ref : -1;
}

// Puts the group's lines in or takes them out below the caption without a model reset. Groups
// nested inside keep their own flags, so they come back as they were.
void TBrowseGroups::SetExpanded(int line, bool on) {
    if (LineKind(line) != TLineKind::Caption)
        return;
    const int group = m_lines[line].Ref;
    if (m_groups[group].Expanded == on)
        return;
    // The lines under the caption while the group is open.
    m_groups[group].Expanded = true;
    QVector<TLineRef> inside;
    // The flag is set above even when closing, because appendLines stops after the caption of a
    // closed group. An innermost group of three records gives five lines here, four once the
    // caption is taken off.
    appendLines(group, inside);
    inside.removeFirst();
    const int count = static_cast<int>(inside.size());
    if (on) {
        beginInsertRows(QModelIndex(), line + 1, line + count);
        m_lines.insert(line + 1, count, TLineRef{});
        std::copy(inside.cbegin(), inside.cend(), m_lines.begin() + line + 1);
        // The indexes must match m_lines before endInsertRows, which lets the views ask for the
        // new rows.
        reindex();
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), line + 1, line + count);
        m_groups[group].Expanded = false;
        m_lines.remove(line + 1, count);
        reindex();
        endRemoveRows();
    }
    Q_EMIT dataChanged(index(line, 0), index(line, columnCount() - 1));
}

// Nested groups get the flag as well. Only the lines are made again, since positions and sums do
// not depend on what is open.
void TBrowseGroups::ExpandAll(bool on) {
    beginResetModel();
    for (TGroup& group : m_groups)
        group.Expanded = on;
    m_lines.clear();
    for (int group : std::as_const(m_top))
        appendLines(group, m_lines);
    reindex();
    endResetModel();
}

int TBrowseGroups::RevealRecord(int position) {
    if (position < 0 || position >= m_records.size())
        return -1;
    // From the outermost group in, open each one that holds the record.
    const QVector<int>* groups = &m_top;
    // Each outer group is opened before the next is looked for, since a caption inside a closed
    // group has no line to give SetExpanded. For position 7 in a closed group [5, 9) with a closed
    // subgroup [7, 9), the outer one opens, then the subgroup, and then the record has a line.
    while (m_lineOfPosition[position] < 0 && !groups->isEmpty()) {
        const auto inside = std::find_if(groups->cbegin(), groups->cend(), [&](int g) {
            return position >= m_groups[g].First && position < m_groups[g].End;
        });
        if (inside == groups->cend())
            break;
        SetExpanded(m_lineOfGroup[*inside], true);
        groups = &m_groups[*inside].Children;
    }
    return m_lineOfPosition[position];
}

// The lines are listed afresh with everyGroupOpen, so the flags and the lines on the screen stay
// untouched.
QVector<TBrowseGroups::TLine> TBrowseGroups::AllLines() const {
    QVector<TLineRef> refs;
    if (Grouped())
        for (int g : m_top)
            appendLines(g, refs, true);
    else
        for (int p = 0; p < m_records.size(); ++p)
            refs << TLineRef{TLineKind::Record, p};
    QVector<TLine> out;
    out.reserve(refs.size());
    for (const TLineRef& ref : std::as_const(refs)) {
        if (ref.Kind == TLineKind::Record) {
            const int leaf = m_leafOf.value(ref.Ref, -1);
            out << TLine{
                ref.Kind, leaf < 0 ? 0 : m_groups[leaf].Level + 1, m_records[ref.Ref], QString(), {}};
            continue;
        }
        const TGroup& group = m_groups[ref.Ref];
        if (ref.Kind == TLineKind::Caption)
            out << TLine{ref.Kind, group.Level, -1, captionText(group), {}};
        else
            out << TLine{ref.Kind, group.Level, -1, countText(group), group.Sums};
    }
    return out;
}

QString TBrowseGroups::FooterText(const TLine& footer) const {
    QStringList parts{footer.Text};
    QList<int> columns = footer.Sums.keys();
    // A hash gives its keys in no fixed order; sorting puts the totals in column order.
    std::sort(columns.begin(), columns.end());
    for (int column : columns)
        parts << QStringLiteral("%1: %2").arg(
            m_rows->headerData(column, Qt::Horizontal).toString(),
            TField::DisplayTextOf(TFieldType::Currency, QVariant::fromValue(footer.Sums[column])));
    return parts.join(QStringLiteral("   "));
}

QString TBrowseGroups::countText(const TGroup& group) const {
    return tr("Count: %1").arg(group.End - group.First);
}

QString TBrowseGroups::captionText(const TGroup& group) const {
    return QStringLiteral("%1: %2 (%3)")
        .arg(m_rows->headerData(m_columns[group.Level], Qt::Horizontal).toString(),
             group.Value.isEmpty() ? tr("(Blanks)") : group.Value)
        .arg(group.End - group.First);
}

void TBrowseGroups::rebuild() {
    beginResetModel();
    // Group numbers change with a rebuild, so open groups are remembered by path and looked up
    // again in buildLevel.
    QSet<QString> open;
    for (const TGroup& group : std::as_const(m_groups))
        if (group.Expanded)
            open.insert(group.Path);
    m_groups.clear();
    m_top.clear();
    m_records.clear();
    m_lines.clear();
    const int rows = m_rows->rowCount();
    m_records.reserve(rows);
    if (Grouped()) {
        QVector<int> all(rows);
        std::iota(all.begin(), all.end(), 0);
        buildLevel(all, 0, -1, QString(), open);
        addSums();
        for (int group : std::as_const(m_top))
            appendLines(group, m_lines);
    } else {
        // Without groups, position, row and line are the same number.
        for (int row = 0; row < rows; ++row) {
            m_records << row;
            m_lines << TLineRef{TLineKind::Record, row};
        }
    }
    // Filling with a size also resizes, so nothing of the former rows is left. This is the inverse
    // of m_records: if that holds 0, 2, 1, then row 2 has position 1.
    m_positionOfRow.fill(-1, rows);
    for (int p = 0; p < m_records.size(); ++p)
        m_positionOfRow[m_records[p]] = p;
    m_leafOf.fill(-1, m_records.size());
    for (int g = 0; g < m_groups.size(); ++g)
        if (m_groups[g].Children.isEmpty())
            std::fill(m_leafOf.begin() + m_groups[g].First, m_leafOf.begin() + m_groups[g].End, g);
    reindex();
    endResetModel();
}

// Splits the rows by their shown text in one column, orders the buckets and goes into each in
// turn. Records are added only at the last level, which keeps the ranges of outer groups unbroken:
// with one column, buckets {0, 2} and {1} give m_records 0, 2, 1 and the ranges [0, 2) and [2, 3).
void TBrowseGroups::buildLevel(const QVector<int>& rows, int level, int parent, const QString& path,
                               const QSet<QString>& open) {
    const int column = m_columns[level];
    struct TBucket {
        QString Text;
        QVariant Key;
        QVector<int> Rows;
    };
    QVector<TBucket> buckets;
    QHash<QString, int> byText;
    for (int row : rows) {
        const QModelIndex cell = m_rows->index(row, column);
        const QString text = TBrowseProxy::CellText(cell);
        auto found = byText.constFind(text);
        if (found == byText.cend()) {
            found = byText.insert(text, static_cast<int>(buckets.size()));
            // The first row with a text supplies the sort key; rows whose values differ but look
            // the same share a group.
            buckets << TBucket{text, cell.data(Qt::EditRole), {}};
        }
        buckets[*found].Rows << row;
    }
    // Sorted down, the comparison is turned round, so blanks come last. A sort by some other
    // column leaves these groups ascending.
    const bool down = m_rows->sortColumn() == column && m_rows->sortOrder() == Qt::DescendingOrder;
    std::stable_sort(buckets.begin(), buckets.end(), [down](const TBucket& a, const TBucket& b) {
        const int c = compareKeys(a.Key, b.Key);
        return down ? c > 0 : c < 0;
    });
    for (const TBucket& bucket : std::as_const(buckets)) {
        // The group is reached by number, not by reference, because the recursion below appends to
        // m_groups and may move its elements.
        const int g = static_cast<int>(m_groups.size());
        TGroup group;
        group.Level = level;
        group.Parent = parent;
        group.Value = bucket.Text;
        // The separator keeps apart nestings such as "a", "bc" and "ab", "c", which would
        // otherwise join to the same path.
        group.Path = path + QChar(0x1f) + bucket.Text;
        group.First = static_cast<int>(m_records.size());
        group.Expanded = open.contains(group.Path);
        m_groups << group;
        if (parent < 0)
            m_top << g;
        else
            m_groups[parent].Children << g;
        if (level + 1 < m_columns.size())
            buildLevel(bucket.Rows, level + 1, g, group.Path, open);
        else
            m_records << bucket.Rows;
        m_groups[g].End = static_cast<int>(m_records.size());
    }
}

QVector<int> TBrowseGroups::moneyColumns() const {
    QVector<int> columns;
    const TTableModel* model = m_rows->TableModel();
    if (!model || !model->Table())
        return columns;
    for (int column = 0; column < model->columnCount(); ++column) {
        const int field = model->FieldIndex(column);
        if (field >= 0 && model->Table()->Field(field)->DataType() == TFieldType::Currency)
            columns << column;
    }
    return columns;
}

void TBrowseGroups::addSums() {
    // Cells are read once per column into values, since a record counts in a group at each level
    // and would otherwise be read again for each.
    for (int column : moneyColumns()) {
        QVector<TCurrency> values(m_records.size());
        for (int p = 0; p < m_records.size(); ++p)
            values[p] = m_rows->index(m_records[p], column).data(Qt::EditRole).value<TCurrency>();
        for (TGroup& group : m_groups) {
            TCurrency sum;
            for (int p = group.First; p < group.End; ++p)
                sum += values[p];
            group.Sums.insert(column, sum);
        }
    }
}

// A closed group gives one line, its caption. An open one holds either subgroups or records, not
// both, and ends with its footer.
void TBrowseGroups::appendLines(int g, QVector<TLineRef>& out, bool everyGroupOpen) const {
    const TGroup& group = m_groups[g];
    out << TLineRef{TLineKind::Caption, g};
    if (!group.Expanded && !everyGroupOpen)
        return;
    for (int child : group.Children)
        appendLines(child, out, everyGroupOpen);
    if (group.Children.isEmpty())
        for (int p = group.First; p < group.End; ++p)
            out << TLineRef{TLineKind::Record, p};
    out << TLineRef{TLineKind::Footer, g};
}

// Has to run after m_lines changes. A record or caption not found on a line keeps -1, which is how
// the other methods know it is hidden; footers are not indexed.
void TBrowseGroups::reindex() {
    m_lineOfPosition.fill(-1, m_records.size());
    m_lineOfGroup.fill(-1, m_groups.size());
    for (int line = 0; line < m_lines.size(); ++line) {
        const TLineRef& ref = m_lines[line];
        if (ref.Kind == TLineKind::Record)
            m_lineOfPosition[ref.Ref] = line;
        else if (ref.Kind == TLineKind::Caption)
            m_lineOfGroup[ref.Ref] = line;
    }
}

QModelIndex TBrowseGroups::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= m_lines.size() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

// To the views the list is flat; the nesting shows only through LevelRole.
QModelIndex TBrowseGroups::parent(const QModelIndex&) const {
    return QModelIndex();
}

int TBrowseGroups::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int TBrowseGroups::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows->columnCount();
}

QModelIndex TBrowseGroups::mapToSource(const QModelIndex& proxyIndex) const {
    const int position = proxyIndex.isValid() ? PositionAt(proxyIndex.row()) : -1;
    return position < 0 ? QModelIndex() : m_rows->index(m_records[position], proxyIndex.column());
}

// Columns are the same in both models. A record inside a closed group has no line and gives an
// invalid index.
QModelIndex TBrowseGroups::mapFromSource(const QModelIndex& sourceIndex) const {
    const int position = sourceIndex.isValid() ? RecordPosition(sourceIndex.row()) : -1;
    const int line = position < 0 ? -1 : m_lineOfPosition[position];
    return line < 0 ? QModelIndex() : createIndex(line, sourceIndex.column());
}

QVariant TBrowseGroups::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lines.size())
        return QVariant();
    const TLineRef& ref = m_lines[index.row()];
    if (role == LineKindRole)
        return static_cast<int>(ref.Kind);
    if (ref.Kind == TLineKind::Record)
        return QAbstractProxyModel::data(index, role);
    // The base class reads through mapToSource, which has no row for a caption or footer, so from
    // here on the group answers.
    const TGroup& group = m_groups[ref.Ref];
    switch (role) {
    case LevelRole:
        return group.Level;
    case ExpandedRole:
        return group.Expanded;
    case CaptionRole:
        return ref.Kind == TLineKind::Caption ? captionText(group) : countText(group);
    // A caption's text comes through CaptionRole, not here; only a footer's totals stand in cells
    // of their own.
    case Qt::DisplayRole:
        if (ref.Kind == TLineKind::Footer && group.Sums.contains(index.column()))
            return TField::DisplayTextOf(TFieldType::Currency,
                                         QVariant::fromValue(group.Sums[index.column()]));
        return QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TBrowseGroups::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal)
        return m_rows->headerData(section, orientation, role);
    // The section is a line here, so it is turned into a row before the rows are asked for its
    // label.
    const int position = PositionAt(section);
    if (position < 0)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    return m_rows->headerData(m_records[position], orientation, role);
}

Qt::ItemFlags TBrowseGroups::flags(const QModelIndex& index) const {
    switch (LineKind(index.row())) {
    case TLineKind::Record:
        return QAbstractProxyModel::flags(index);
    case TLineKind::Caption:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    default:
        // The keys pass over a footer.
        return Qt::NoItemFlags;
    }
}

// buildLevel reads the column and direction back from the rows, so sorting down turns the groups
// only at the level of that column.
void TBrowseGroups::sort(int column, Qt::SortOrder order) {
    // The rows are sorted; their layout change regroups them.
    m_rows->sort(column, order);
}
