#pragma once

#include <QHeaderView>
#include <functional>

// Column headings with a drop-down button at the right of each, for choosing a value to filter the
// column by; the button of a filtered column is drawn pressed. A click elsewhere on a heading
// sorts as usual, and a heading dragged down off the headings onto the rows is offered for
// grouping (the columns keep their places).
class TFilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TFilterHeader(QWidget* parent = nullptr);

    void SetButtonsShown(bool on);
    bool ButtonsShown() const { return m_shown; }
    // Whether a column is filtered now (its button is drawn pressed).
    std::function<bool(int logicalIndex)> IsFiltered;
    // Where a column's button is, in the heading's own coordinates.
    QRect ButtonRect(int logicalIndex) const;

Q_SIGNALS:
    void FilterButtonClicked(int logicalIndex);
    void SectionDraggedOut(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int buttonAt(const QPoint& pos) const;

    bool m_shown = false;
    bool m_buttonPressed = false;
    // The heading being dragged, where it was, and whether it is now below the headings.
    int m_dragged = -1;
    int m_draggedFrom = -1;
    bool m_draggedOut = false;
};
