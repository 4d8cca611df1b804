/*
 * Turns typed text into the key of an entry in a TLookupList, with the matching entries in a popup
 * under the box. Typing runs through typed() to showEntries(); taking an entry runs through
 * Choose(), which keeps its key and text and emits Chosen. Value() works out the key from what was
 * taken, highlighted, shown or typed, in that order. A remembered key counts only while the box
 * still holds the text kept with it. Entries are passed about as indexes into m_list, so they are
 * good only until that list is read again.
 */
#include "shared/ui/TLookupBox.h"

#include "core/model/TLookupList.h"
#include "core/model/TTable.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The most rows shown before the list scrolls; the page keys step by one less.
constexpr int VisibleRows = 12;
constexpr int MinimumListWidth = 360;
} // namespace

// The entries shown under the box: the name, and what tells namesakes apart.
class TLookupMatches : public QAbstractTableModel {
public:
    explicit TLookupMatches(QObject* parent) : QAbstractTableModel(parent) {}

    // Keeps indexes, not copies, so the list must stay alive and unchanged while these rows are
    // shown. The reset also drops the view's current row.
    void SetEntries(TLookupList* list, const QVector<int>& entries) {
        beginResetModel();
        m_list = list;
        m_entries = entries;
        m_details = false;
        // One entry with a detail is enough to show the second column.
        for (int e : entries)
            m_details = m_details || !list->Entry(e).Detail.isEmpty();
        endResetModel();
    }
    // Gives -1 for a row outside the list, which Choose ignores.
    int EntryAt(int row) const { return row >= 0 && row < m_entries.size() ? m_entries[row] : -1; }
    int RowOf(int entry) const { return static_cast<int>(m_entries.indexOf(entry)); }
    bool HasDetails() const { return m_details; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !m_list || !index.isValid())
            return QVariant();
        const TLookupList::TEntry& e = m_list->Entry(m_entries[index.row()]);
        return index.column() == 0 ? e.Text : e.Detail;
    }

private:
    TLookupList* m_list = nullptr;
    QVector<int> m_entries;
    bool m_details = false;
};

TLookupBox::TLookupBox(QWidget* parent) : QLineEdit(parent) {
    QAction* open =
        addAction(QIcon::fromTheme(QStringLiteral("go-down"), style()->standardIcon(QStyle::SP_ArrowDown)),
                  QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("acList"));
    open->setToolTip(tr("Show the list (Alt+Down)"));
    connect(open, &QAction::triggered, this, [this]() {
        if (!isReadOnly()) {
            // The popup takes no focus, so the box needs it for the keys to move the highlight.
            setFocus();
            ShowList();
        }
    });
    // textEdited is sent for the user's typing only, so the setText calls in SetValue and Choose
    // do not open the list.
    connect(this, &QLineEdit::textEdited, this, &TLookupBox::typed);
}

TLookupBox::~TLookupBox() = default;

void TLookupBox::SetLookup(TTable* table, const QString& keyField, const QString& textField) {
    // A list shared through SetList is left alone: the box makes one of its own and uses that
    // again on later calls.
    if (!m_ownsList) {
        m_list = new TLookupList(this);
        m_ownsList = true;
    }
    m_list->SetSource(table, keyField, textField);
    Reload();
}

void TLookupBox::SetList(TLookupList* list) {
    // Only the box's own list is deleted; a shared one belongs to someone else. The text is not
    // looked up again here.
    if (m_ownsList)
        delete m_list;
    m_ownsList = false;
    m_list = list;
}

void TLookupBox::Reload() {
    if (m_list)
        m_list->Invalidate();
    HideList();
    SetValue(m_shownKey);
}

QVariant TLookupBox::Value() const {
    if (IsEmpty() || !m_list)
        return QVariant();
    // Namesakes have the same text, so the entry taken can be told only by its remembered key.
    if (m_hasChosen && text() == m_chosenText)
        return m_chosenKey;
    // With the list still open, the highlighted row counts as the answer although it has not been
    // taken yet.
    if (const int e = Highlighted(); e >= 0)
        return m_list->Entry(e).Key;
    // Text left as SetValue put it keeps its key, even if several entries share that text.
    if (m_shownKey.isValid() && text() == m_shownText)
        return m_shownKey;
    // Only text that none of the above explains is resolved by its wording. This can throw, for
    // which ShowList is prepared.
    return m_list->Entry(m_list->Resolve(text())).Key;
}

void TLookupBox::SetValue(const QVariant& key) {
    HideList();
    m_hasChosen = false;
    // A typed null is still a valid QVariant, so nulls are made invalid here and isValid() is
    // enough elsewhere. The key is kept even without a list, and SetLookup then shows its text
    // through Reload.
    m_shownKey = key.isNull() ? QVariant() : key;
    m_shownText = m_list ? m_list->TextOfKey(m_shownKey) : QString();
    setText(m_shownText);
    setCursorPosition(0);
}

bool TLookupBox::ListShown() const {
    return m_popup && m_popup->isVisible();
}

int TLookupBox::Highlighted() const {
    // Hiding the popup leaves the view's current row in place, so a hidden list must be ruled out
    // first.
    if (!ListShown() || !m_view->currentIndex().isValid())
        return -1;
    return m_matches->EntryAt(m_view->currentIndex().row());
}

void TLookupBox::ensurePopup() {
    if (m_popup)
        return;
    // A window that takes no focus: the keys stay in the box, which moves the highlight.
    m_popup = new QFrame(this, Qt::ToolTip | Qt::FramelessWindowHint);
    m_popup->setObjectName(QStringLiteral("LookupPopup"));
    m_popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_view = new QTableView(m_popup);
    m_view->setObjectName(QStringLiteral("LookupList"));
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    // showEntries works out the popup's height from this row height.
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_matches = new TLookupMatches(m_view);
    m_view->setModel(m_matches);
    layout->addWidget(m_view);
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        m_navigated = true;
        Choose(m_matches->EntryAt(index.row()));
    });
}

// Shows the given entries with one highlighted, or none if highlight is -1 or not among them. No
// entries means no popup.
void TLookupBox::showEntries(const QVector<int>& entries, int highlight) {
    if (entries.isEmpty()) {
        HideList();
        return;
    }
    ensurePopup();
    m_matches->SetEntries(m_list, entries);
    // Must follow SetEntries, which works out whether there are details.
    m_view->setColumnHidden(1, !m_matches->HasDetails());
    const int width = qMax(MinimumListWidth, this->width());
    // Names get half the width; the last column stretches over the rest.
    if (m_matches->HasDetails())
        m_view->setColumnWidth(0, width / 2);
    const int rows = qMin(static_cast<int>(entries.size()), VisibleRows);
    const int rowHeight = m_view->verticalHeader()->defaultSectionSize();
    // The last 2 is the layout's margin of 1 above and below. With 30 entries and rows of 20
    // pixels, the rows take 12 * 20 = 240 and the others are scrolled to.
    m_popup->resize(width, rows * rowHeight + 2 * m_view->frameWidth() + 2);
    m_popup->move(mapToGlobal(QPoint(0, height())));
    const int row = m_matches->RowOf(highlight);
    if (row >= 0) {
        m_view->setCurrentIndex(m_matches->index(row, 0));
        m_view->scrollTo(m_matches->index(row, 0), QAbstractItemView::PositionAtCenter);
    } else {
        // Leaves no current row, so that Enter, Tab and Value do not take an entry the user never
        // pointed at.
        m_view->selectionModel()->clearCurrentIndex();
        m_view->clearSelection();
        m_view->scrollToTop();
    }
    m_popup->show();
    m_popup->raise();
}

void TLookupBox::HideList() {
    if (m_popup)
        m_popup->hide();
}

void TLookupBox::typed(const QString& text) {
    // Any edit breaks the tie to the entry taken before, even if the same text is typed again.
    m_hasChosen = false;
    m_navigated = false;
    if (!m_list || text.trimmed().isEmpty()) {
        HideList();
        return;
    }
    const QVector<int> found = m_list->Matches(text);
    // One entry the text fits, or the only one of exactly that name, is highlighted at once;
    // among several nothing is, until the user moves to one.
    int highlight = found.size() == 1 ? found.first() : -1;
    // If "Smith, John" fits both that entry and "Smith, Johnny", the first is highlighted as the
    // only exact one. With two entries named "Smith, John" neither is.
    for (int i = 0; highlight < 0 && i < found.size(); ++i)
        if (m_list->IsOnlyExact(text, found[i]))
            highlight = found[i];
    showEntries(found, highlight);
}

void TLookupBox::ShowList() {
    if (!m_list || isReadOnly())
        return;
    // The entry shown is known before the whole list is read: a list that searches as text is
    // typed finds other entries on the way.
    QVariant key;
    try {
        // Text that cannot be resolved is no error here: the list just opens with nothing
        // highlighted.
        key = Value();
    } catch (...) {
        key = QVariant();
    }
    // ReadAll gives the number of entries, and showEntries wants indexes, so 3 entries become 0,
    // 1, 2.
    QVector<int> all(m_list->ReadAll());
    for (int i = 0; i < all.size(); ++i)
        all[i] = i;
    int at = -1;
    try {
        // Looked up by key after the reading, because an index from before it may no longer fit.
        at = m_list->IndexOfKey(key);
    } catch (...) {
        at = -1;
    }
    m_navigated = at >= 0;
    showEntries(all, at);
}

// Moves by a number of rows and stops at the ends instead of wrapping: from row 25 of 30, a step
// of 11 stops at row 29. With no row highlighted, a step down goes to the first row and a step up
// to the last, whatever its size.
void TLookupBox::moveHighlight(int by) {
    if (!ListShown() || m_matches->rowCount() == 0)
        return;
    const QModelIndex current = m_view->currentIndex();
    int row = current.isValid() ? current.row() + by : (by > 0 ? 0 : m_matches->rowCount() - 1);
    row = qBound(0, row, m_matches->rowCount() - 1);
    m_view->setCurrentIndex(m_matches->index(row, 0));
    m_view->scrollTo(m_matches->index(row, 0));
    m_navigated = true;
}

void TLookupBox::Choose(int entry) {
    // Callers may pass -1 for "no entry"; nothing changes then and Chosen is not sent.
    if (!m_list || entry < 0 || entry >= m_list->Count() || isReadOnly())
        return;
    const TLookupList::TEntry& e = m_list->Entry(entry);
    m_chosenKey = e.Key;
    m_chosenText = e.Text;
    m_hasChosen = true;
    HideList();
    setText(e.Text);
    setCursorPosition(0);
    // Sent last, so that a receiver asking for Value() gets the new key.
    Q_EMIT Chosen();
}

// Tab is caught here because QWidget's event() uses it to move the focus before keyPressEvent
// would see it. The event is still passed on, so the focus moves after the entry is taken.
bool TLookupBox::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab takes the highlighted entry and moves on.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && ListShown()) {
            if (const int e = Highlighted(); e >= 0)
                Choose(e);
            HideList();
        }
    }
    return QLineEdit::event(event);
}

void TLookupBox::keyPressEvent(QKeyEvent* event) {
    // Keys on the number pad carry KeypadModifier, so its Enter and arrows count as plain too.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        ShowList();
        return;
    }
    if (plain) {
        switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp: {
            if (isReadOnly())
                break;
            if (!ListShown()) {
                if (event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown) {
                    // The list for what is typed, or the whole list at the entry shown; with
                    // nothing highlighted yet, Down goes to the first entry as in any list.
                    if (m_shownKey.isValid() && text() == m_shownText)
                        ShowList();
                    else
                        typed(text());
                    // typed() opens nothing for empty text or text that fits no entry; the whole
                    // list is offered instead.
                    if (!ListShown())
                        ShowList();
                    if (ListShown() && Highlighted() < 0)
                        moveHighlight(1);
                }
                // Up and PageUp end here too when the list is closed, without reaching the line
                // edit.
                return;
            }
            // One row less than the list shows, so a row of the previous page stays in sight.
            const int page = VisibleRows - 1;
            const int by = event->key() == Qt::Key_Down       ? 1
                           : event->key() == Qt::Key_Up       ? -1
                           : event->key() == Qt::Key_PageDown ? page
                                                              : -page;
            moveHighlight(by);
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (ListShown()) {
                // Read before hiding, since Highlighted() gives -1 for a closed list. Enter is
                // used up only if it takes an entry; otherwise it goes on to the line edit.
                const int e = Highlighted();
                HideList();
                if (e >= 0) {
                    Choose(e);
                    return;
                }
            }
            break;
        case Qt::Key_Escape:
            // The first Escape closes just the list; the next one is handled as usual.
            if (ListShown()) {
                HideList();
                return;
            }
            break;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TLookupBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // On a click the press that follows would undo a selection made now, so selecting waits for
    // the release. Coming back from another window or a popup leaves the selection as it was.
    m_clickedIn = event->reason() == Qt::MouseFocusReason;
    if (!m_clickedIn && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason)
        selectAll();
}

void TLookupBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // Text marked by dragging during the entering click is kept. Clearing the flag afterwards lets
    // a second click place the cursor.
    if (m_clickedIn && !hasSelectedText())
        selectAll();
    m_clickedIn = false;
}

void TLookupBox::focusOutEvent(QFocusEvent* event) {
    // The popup is a window of its own and would stay open. The highlighted entry is not taken, so
    // Value() falls back on the text.
    HideList();
    QLineEdit::focusOutEvent(event);
}
