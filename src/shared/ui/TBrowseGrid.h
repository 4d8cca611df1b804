#pragma once

#include <QTableView>

class TBrowseGroups;

// The grid of a browse window. When its rows are grouped it draws each group's caption as a
// band across the grid, with an arrow that opens or closes the group, and each footer as a band
// with the group's count and totals. A click on the arrow, a double-click on the caption, or
// Right / Left (+ / -) on it opens and closes a group.
class TBrowseGrid : public QTableView {
    Q_OBJECT
public:
    explicit TBrowseGrid(QWidget* parent = nullptr);

    // The groups shown, or none while the rows are not grouped.
    void SetGroups(TBrowseGroups* groups) { m_groups = groups; }
    TBrowseGroups* Groups() const { return m_groups; }
    // Where a caption's arrow is, in the viewport's coordinates.
    QRect ArrowRect(int line) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool isCaption(int line) const;
    void paintBand(QPainter& painter, int line) const;
    int indent(int line) const;

    TBrowseGroups* m_groups = nullptr;
};
