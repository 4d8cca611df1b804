#pragma once

#include "core/model/TCurrency.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QVector>

class TBrowseProxy;

// The rows of a browse grid grouped by the values of one or more of its columns. Each group
// begins with a caption line ("Last Name: Abernath (12)") that opens and closes it; an open
// group ends with a footer line that counts its records and adds up its money columns. Groups
// come in the order of their values, the reverse when the grid is sorted down by that column;
// the records inside a group keep the grid's order. A new group starts closed, and a group
// keeps its open state while the rows are sorted or filtered again.
//
// A record's position is its place among all the records in grouped order, whether its group
// is open or not; a line is a row of the grid as it is shown.
class TBrowseGroups : public QAbstractProxyModel {
    Q_OBJECT
public:
    enum class TLineKind { Record, Caption, Footer };
    enum Roles { LineKindRole = Qt::UserRole + 40, LevelRole, ExpandedRole, CaptionRole };

    // One line of the groups with every group open, as they are printed and exported.
    struct TLine {
        TLineKind Kind = TLineKind::Record;
        int Level = 0;
        int Row = -1;               // of the rows model, for a record
        QString Text;               // the caption, or the footer's count
        QHash<int, TCurrency> Sums; // a footer's totals by column
    };

    TBrowseGroups(TBrowseProxy* rows, QObject* parent);

    // The grouping columns, outermost first; none shows the rows as they are.
    void SetGroupColumns(const QVector<int>& columns);
    const QVector<int>& GroupColumns() const { return m_columns; }
    bool Grouped() const { return !m_columns.isEmpty(); }

    TLineKind LineKind(int line) const;
    bool IsExpanded(int line) const;
    // Opens or closes the group whose caption is at line.
    void SetExpanded(int line, bool on);
    void ExpandAll(bool on);

    int RecordCount() const { return static_cast<int>(m_records.size()); }
    // Of a row of the rows model; -1 when the row is filtered out.
    int RecordPosition(int row) const;
    int RowAt(int position) const { return m_records.value(position, -1); }
    // The record at a line, -1 on a caption or footer.
    int PositionAt(int line) const;
    // The line showing a record, after opening the groups that hide it.
    int RevealRecord(int position);

    QVector<TLine> AllLines() const;
    // The text of a footer with its totals, for a printed line.
    QString FooterText(const TLine& footer) const;

    // QAbstractProxyModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct TGroup {
        int Level = 0;
        int Parent = -1;
        QString Value; // as shown
        QString Path;  // the values of the group and its outer groups, to keep its open state
        int First = 0; // record positions [First, End)
        int End = 0;
        bool Expanded = false;
        QVector<int> Children;
        QHash<int, TCurrency> Sums;
    };
    struct TLineRef {
        TLineKind Kind;
        int Ref; // a group for a caption or footer, a position for a record
    };

    void rebuild();
    // Whether a changed row still has the values of the groups it is in.
    bool staysInItsGroups(int row) const;
    void buildLevel(const QVector<int>& rows, int level, int parent, const QString& path,
                    const QSet<QString>& open);
    void addSums();
    // The group's lines as shown, or as they are with every group open.
    void appendLines(int group, QVector<TLineRef>& out, bool everyGroupOpen = false) const;
    void reindex();
    QString captionText(const TGroup& group) const;
    QString countText(const TGroup& group) const;
    QVector<int> moneyColumns() const;

    TBrowseProxy* m_rows;
    QVector<int> m_columns;
    QVector<TGroup> m_groups;
    QVector<int> m_top;
    QVector<int> m_records;       // position -> row of the rows model
    QVector<int> m_positionOfRow; // row -> position
    QVector<int> m_leafOf;        // position -> its innermost group
    QVector<TLineRef> m_lines;
    QVector<int> m_lineOfPosition; // -1 inside a closed group
    QVector<int> m_lineOfGroup;    // its caption's line, -1 inside a closed group
};
