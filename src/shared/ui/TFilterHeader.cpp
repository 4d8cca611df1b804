/*
 * Draws a button in the headings of a QHeaderView and tells a press on it from a click on a
 * heading and from a drag down out of the header. The press handler decides which it is and notes
 * it in the members, the move handler tracks whether the pointer has left, and the release handler
 * clears the notes and reports a drag out.
 */
#include "shared/ui/TFilterHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <utility>

namespace {
constexpr int ButtonWidth = 16;
}

TFilterHeader::TFilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
}

void TFilterHeader::SetButtonsShown(bool on) {
    m_shown = on;
    viewport()->update();
}

QRect TFilterHeader::ButtonRect(int logicalIndex) const {
    if (!m_shown || logicalIndex < 0 || isSectionHidden(logicalIndex))
        return QRect();
    // A section at 100 that is 80 wide ends at 180, so its button covers 164 to 179. The viewport
    // position already takes scrolling into account.
    const int right = sectionViewportPosition(logicalIndex) + sectionSize(logicalIndex);
    return QRect(right - ButtonWidth, 0, ButtonWidth, height());
}

int TFilterHeader::buttonAt(const QPoint& pos) const {
    const int section = logicalIndexAt(pos);
    return section >= 0 && ButtonRect(section).contains(pos) ? section : -1;
}

void TFilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!m_shown || rect.width() < 2 * ButtonWidth)
        return;
    QStyleOption arrow;
    arrow.initFrom(this);
    // For a heading at 0, 80 wide and 24 high, the arrow gets x 66, width 10, y 6 and height 12.
    arrow.rect = QRect(rect.right() - ButtonWidth + 1, rect.top(), ButtonWidth - 2, rect.height())
                     .adjusted(2, rect.height() / 4, -2, -rect.height() / 4);
    if (IsFiltered && IsFiltered(logicalIndex)) {
        // A filtered column's button is drawn pressed.
        QStyleOptionButton pressed;
        pressed.initFrom(this);
        pressed.rect = arrow.rect.adjusted(-2, -2, 2, 2);
        pressed.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &pressed, painter, this);
    }
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
}

void TFilterHeader::mousePressEvent(QMouseEvent* event) {
    const int section = event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : -1;
    if (section < 0) {
        m_dragged = event->button() == Qt::LeftButton ? logicalIndexAt(event->position().toPoint()) : -1;
        // The place is noted before the base class sees the press, so the release can put the
        // column back.
        m_draggedFrom = visualIndex(m_dragged);
        m_draggedOut = false;
        QHeaderView::mousePressEvent(event);
        return;
    }
    // The button, not the heading: no sorting and no dragging of the column.
    m_buttonPressed = true;
    event->accept();
    Q_EMIT FilterButtonClicked(section);
}

void TFilterHeader::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragged >= 0 && (event->buttons() & Qt::LeftButton)) {
        // Four pixels of slack: with headings 24 high, the drag counts as out only beyond 28.
        const bool out = event->position().y() > height() + 4;
        if (out != m_draggedOut) {
            m_draggedOut = out;
            if (out)
                viewport()->setCursor(Qt::DragCopyCursor);
            else
                viewport()->unsetCursor();
        }
    }
    QHeaderView::mouseMoveEvent(event);
}

void TFilterHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (m_buttonPressed) {
        m_buttonPressed = false;
        event->accept();
        return;
    }
    // Released below the headings: not a click, so it neither sorts nor moves the column.
    QHeaderView::mouseReleaseEvent(event);
    // Both notes are cleared whatever the outcome, so nothing carries over to the next press.
    const int dragged = std::exchange(m_dragged, -1);
    if (!std::exchange(m_draggedOut, false) || dragged < 0)
        return;
    viewport()->unsetCursor();
    // The base class may have moved the column on the way. moveSection takes visual places: a
    // column from place 2 now at 0 goes from 0 back to 2, before the signal is sent.
    if (visualIndex(dragged) != m_draggedFrom)
        moveSection(visualIndex(dragged), m_draggedFrom);
    Q_EMIT SectionDraggedOut(dragged);
}
