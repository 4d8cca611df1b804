/*
 * Draws group captions and footers over an ordinary table view, and turns clicks and keys on a
 * caption into opening or closing its group. The base class paints the cells first; paintEvent
 * then covers the lines in view that are not records with a band. Line kind, depth and open state
 * are asked of the groups model at each use, so no copy here can go stale. Drawing and hit-testing
 * share indent(), which keeps the arrow under the place where it is clicked.
 */
#include "shared/ui/TBrowseGrid.h"

#include "shared/model/TBrowseGroups.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int ArrowWidth = 16;
constexpr int LevelIndent = 18;
} // namespace

TBrowseGrid::TBrowseGrid(QWidget* parent) : QTableView(parent) {}

// A true result also means m_groups is set and is the model on show, which the mouse and key
// handlers rely on before they call it.
bool TBrowseGrid::isCaption(int line) const {
    return m_groups && model() == m_groups && m_groups->LineKind(line) == TBrowseGroups::TLineKind::Caption;
}

int TBrowseGrid::indent(int line) const {
    // Callers must know that m_groups is set. A line at level 2 starts at 4 + 2 * 18 = 40 pixels.
    return 4 + m_groups->index(line, 0).data(TBrowseGroups::LevelRole).toInt() * LevelIndent;
}

QRect TBrowseGrid::ArrowRect(int line) const {
    if (!isCaption(line))
        return QRect();
    // Follows the scroll position vertically only; the bands span the viewport, so sideways
    // scrolling does not move the arrow.
    return QRect(indent(line), rowViewportPosition(line), ArrowWidth, rowHeight(line));
}

void TBrowseGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!m_groups || model() != m_groups || !m_groups->Grouped())
        return;
    QPainter painter(viewport());
    const int first = qMax(0, rowAt(0));
    // rowAt gives -1 below the last row, so when the lines end above the viewport's bottom the
    // loop runs to the last line. With no lines at all, last stays -1 and nothing is drawn.
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = m_groups->rowCount() - 1;
    for (int line = first; line <= last; ++line)
        if (m_groups->LineKind(line) != TBrowseGroups::TLineKind::Record && !isRowHidden(line))
            paintBand(painter, line);
}

void TBrowseGrid::paintBand(QPainter& painter, int line) const {
    const QRect band(0, rowViewportPosition(line), viewport()->width(), rowHeight(line));
    const QModelIndex cell = m_groups->index(line, 0);
    const bool caption = isCaption(line);
    const bool current = caption && currentIndex().row() == line;
    QPalette::ColorRole text = QPalette::Text;
    if (current) {
        painter.fillRect(band, palette().highlight());
        text = QPalette::HighlightedText;
    } else {
        painter.fillRect(band, caption ? palette().button() : palette().alternateBase());
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(band.bottomLeft(), band.bottomRight());
    painter.setPen(palette().color(text));
    int x = indent(line);
    if (caption) {
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = QRect(x, band.top(), ArrowWidth, band.height()).adjusted(3, 3, -3, -3);
        arrow.palette.setColor(QPalette::ButtonText, palette().color(text));
        style()->drawPrimitive(cell.data(TBrowseGroups::ExpandedRole).toBool()
                                   ? QStyle::PE_IndicatorArrowDown
                                   : QStyle::PE_IndicatorArrowRight,
                               &arrow, &painter, this);
        // At level 1 a caption's text starts at 4 + 18 + 16 + 4 = 42 pixels; a footer has no
        // arrow, so its text starts at 22.
        x += ArrowWidth + 4;
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
    }
    painter.drawText(band.adjusted(x, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     cell.data(TBrowseGroups::CaptionRole).toString());
    // One painter serves all the bands of a paint, so the bold font must not carry over to the
    // next line.
    painter.setFont(font());
    if (caption)
        return;
    // A footer's totals under their own columns.
    for (int column = 0; column < m_groups->columnCount(); ++column) {
        const QString sum = m_groups->index(line, column).data(Qt::DisplayRole).toString();
        if (sum.isEmpty() || isColumnHidden(column))
            continue;
        const QRect rect(columnViewportPosition(column), band.top(), columnWidth(column), band.height());
        // The footer's own text may run under this column, so it is covered before the total is
        // drawn. The one-pixel inset spares the line along the band's bottom.
        painter.fillRect(rect.adjusted(1, 1, -1, -1), palette().alternateBase());
        painter.drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, sum);
    }
}

void TBrowseGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int line = rowAt(pos.y());
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && ArrowRect(line).contains(pos))
        m_groups->SetExpanded(line, !m_groups->IsExpanded(line));
}

void TBrowseGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const int line = rowAt(event->position().toPoint().y());
    if (!isCaption(line)) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    // A caption opens or closes; it is not a record to choose.
    m_groups->SetExpanded(line, !m_groups->IsExpanded(line));
    event->accept();
}

void TBrowseGrid::keyPressEvent(QKeyEvent* event) {
    const int line = currentIndex().row();
    // The keypad flag is ignored so that + and - on the number pad work too; Ctrl+Right still goes
    // to the base class. The keys set a state instead of toggling it, so a repeated Right leaves
    // the group open.
    if (isCaption(line) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Plus:
            m_groups->SetExpanded(line, true);
            return;
        case Qt::Key_Left:
        case Qt::Key_Minus:
            m_groups->SetExpanded(line, false);
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}
