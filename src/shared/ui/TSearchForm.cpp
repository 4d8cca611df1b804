/*
 * Keeps a single search window that is handed from manager to manager. ShowFor creates it or moves
 * it to the manager asking, and the Find buttons pass the typed text to that owner's search
 * methods. The window deletes itself on closing, and the file-level pointer then becomes null, so
 * the next ShowFor makes a new one. The text last searched for outlives it in lastText.
 */
#include "shared/ui/TSearchForm.h"

#include "core/ui/TMessageBoxes.h"
#include "shared/ui/TTSBaseEntry2.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A QPointer, because the window can be deleted by closing or together with its parent; either way
// this reads as null afterwards.
QPointer<TSearchForm> instance;
QString lastText; // offered again for the whole run of the program
} // namespace

TSearchForm* TSearchForm::Instance() {
    return instance;
}

TSearchForm* TSearchForm::ShowFor(TTSBaseEntry2* owner) {
    if (!instance) {
        instance = new TSearchForm(owner);
    } else if (instance->m_owner != owner) {
        // One Search window for the program: it searches the manager that asked last and
        // goes with that window.
        const Qt::WindowFlags flags = instance->windowFlags();
        // Owner and parent change together: the first receives the searches, the second decides
        // with which window this one is deleted.
        instance->m_owner = owner;
        // setParent without flags would turn the dialog into an embedded child widget. It also
        // hides the window, which the show below makes good.
        instance->setParent(owner, flags);
    }
    instance->show();
    instance->raise();
    instance->activateWindow();
    instance->m_text->setFocus();
    return instance;
}

TSearchForm::TSearchForm(TTSBaseEntry2* owner) : QDialog(owner), m_owner(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TSearchForm"));
    setWindowTitle(QStringLiteral("Search"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    AdjustFormFont(this);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Search Text"), this);
    m_text = new QLineEdit(lastText, this);
    m_text->setObjectName(QStringLiteral("edSearchText"));
    m_text->setMinimumWidth(240);
    label->setBuddy(m_text);
    layout->addWidget(label);
    layout->addWidget(m_text);
    auto* row = new QHBoxLayout;
    auto* first = new QPushButton(QStringLiteral("Find &First"), this);
    first->setObjectName(QStringLiteral("btnFindFirst"));
    first->setDefault(true);
    m_next = new QPushButton(QStringLiteral("Find &Next"), this);
    m_next->setObjectName(QStringLiteral("btnFindNext"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    row->addWidget(first);
    row->addWidget(m_next);
    row->addWidget(close);
    layout->addLayout(row);
    connect(first, &QPushButton::clicked, this, &TSearchForm::FindFirst);
    connect(m_next, &QPushButton::clicked, this, &TSearchForm::FindNext);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(sizeHint());
}

// Changing a window flag hides the window, so it is shown again if it was visible; a hidden one
// stays hidden.
void TSearchForm::SetOnTop(bool onTop) {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        show();
}

// Focus moves on to Find Next, so the next key press can continue the search. An empty text or a
// manager already gone starts no search.
void TSearchForm::FindFirst() {
    if (m_owner && !m_text->text().isEmpty())
        m_owner->SearchFindFirst(m_text->text());
    m_next->setFocus();
}

void TSearchForm::FindNext() {
    if (m_owner && !m_text->text().isEmpty())
        m_owner->SearchFindNext(m_text->text());
}

void TSearchForm::closeEvent(QCloseEvent* event) {
    // Read before the base class handles the event, as the text box goes when the closed window is
    // deleted.
    lastText = m_text->text();
    QDialog::closeEvent(event);
}
