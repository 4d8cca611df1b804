/*
 * Walks through the misspelt words of a text box, one stop at a time. Execute starts at position
 * 0; findNext selects the next word and fills the dialog, and each button's method moves m_from
 * past the word and calls findNext again. m_start and m_word describe the word on show, with
 * m_start at -1 when there is none. m_ignored and m_changeAll carry the user's "all" answers
 * through the walk. When no word is left, finish closes the dialog and Execute reports completion.
 */
#include "shared/ui/TSpellCheckForm.h"

#include "core/ui/TDialogButtons.h"
#include "core/ui/TMessageBoxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>

TSpellCheckForm::TSpellCheckForm(const TSpellChecker& checker, QPlainTextEdit* editor, QWidget* parent)
    : QDialog(parent), m_checker(checker), m_editor(editor) {
    setObjectName(QStringLiteral("SpellCheckForm"));
    setWindowTitle(tr("Spelling"));
    auto* grid = new QGridLayout(this);
    // The layout sets the dialog's size, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    edNotFound = new QLineEdit(this);
    edNotFound->setObjectName(QStringLiteral("edNotFound"));
    edNotFound->setReadOnly(true);
    auto* notFound = new QLabel(tr("Not in Dictionary:"), this);
    notFound->setBuddy(edNotFound);
    grid->addWidget(notFound, 0, 0);
    grid->addWidget(edNotFound, 1, 0);

    edChangeTo = new QLineEdit(this);
    edChangeTo->setObjectName(QStringLiteral("edChangeTo"));
    auto* changeTo = new QLabel(tr("C&hange To:"), this);
    changeTo->setBuddy(edChangeTo);
    grid->addWidget(changeTo, 2, 0);
    grid->addWidget(edChangeTo, 3, 0);

    lbSuggestions = new QListWidget(this);
    lbSuggestions->setObjectName(QStringLiteral("lbSuggestions"));
    lbSuggestions->setMinimumSize(260, 150);
    auto* suggestions = new QLabel(tr("&Suggestions:"), this);
    suggestions->setBuddy(lbSuggestions);
    grid->addWidget(suggestions, 4, 0);
    grid->addWidget(lbSuggestions, 5, 0);

    auto* buttons = new QVBoxLayout;
    btnIgnore = NamedButton(tr("&Ignore"), "btnIgnore", this, {}, buttons);
    btnIgnoreAll = NamedButton(tr("I&gnore All"), "btnIgnoreAll", this, {}, buttons);
    btnChange = NamedButton(tr("&Change"), "btnChange", this, {}, buttons);
    btnChangeAll = NamedButton(tr("Change A&ll"), "btnChangeAll", this, {}, buttons);
    buttons->addStretch(1);
    btnClose = NamedButton(tr("Close"), "btnClose", this, {}, buttons);
    btnChange->setDefault(true);
    grid->addLayout(buttons, 1, 1, 5, 1);

    // Choosing a suggestion copies it into the Change To box, which is where the change methods
    // read the replacement.
    connect(lbSuggestions, &QListWidget::currentTextChanged, edChangeTo, &QLineEdit::setText);
    // Enter or a double click on a suggestion changes the word to it.
    connect(lbSuggestions, &QListWidget::itemActivated, this, [this] { ChangeClick(); });
    connect(btnIgnore, &QPushButton::clicked, this, [this] { IgnoreClick(); });
    connect(btnIgnoreAll, &QPushButton::clicked, this, [this] { IgnoreAllClick(); });
    connect(btnChange, &QPushButton::clicked, this, [this] { ChangeClick(); });
    connect(btnChangeAll, &QPushButton::clicked, this, [this] { ChangeAllClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TSpellCheckForm::Execute() {
    m_from = 0;
    // The first search runs before the dialog opens, so a text without mistakes brings up no
    // dialog, just the closing message.
    if (findNext())
        exec();
    // Closing the dialog early leaves m_finished unset, and no completion is announced.
    if (m_finished)
        TMessageBoxes(parentWidget()).ShowInformation(tr("The spelling check is complete."));
}

bool TSpellCheckForm::findNext() {
    while (true) {
        // The text is fetched again on each round, since a replacement may have changed its length
        // and every later position.
        const QString text = m_editor->toPlainText();
        const TSpellChecker::TWord w = m_checker.NextMisspelt(text, m_from, m_ignored);
        if (!w.IsValid()) {
            m_word.clear();
            m_start = -1;
            finish();
            return false;
        }
        m_start = w.Start;
        m_word = text.mid(w.Start, w.Length);
        // Looked up by exact spelling: a choice made for "teh" does not apply to "Teh", which
        // stops the walk and is asked about.
        auto changed = m_changeAll.constFind(m_word);
        if (changed == m_changeAll.constEnd())
            break;
        // A word the user chose to change everywhere is changed without asking again.
        replaceCurrent(changed.value());
    }
    // Selects the word in the box itself, with the cursor at its end; keepWordVisible later uses
    // that cursor's position.
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(m_start);
    cursor.setPosition(m_start + m_word.size(), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();

    edNotFound->setText(m_word);
    lbSuggestions->clear();
    const QStringList suggestions = m_checker.Suggestions(m_word);
    lbSuggestions->addItems(suggestions);
    // Selecting the first row also fills Change To through the connection made in the constructor.
    // Without suggestions the word itself is put there to be edited, and pressing Change on it
    // unaltered counts as Ignore.
    if (!suggestions.isEmpty())
        lbSuggestions->setCurrentRow(0);
    else
        edChangeTo->setText(m_word);
    edChangeTo->setFocus();
    edChangeTo->selectAll();
    keepWordVisible();
    return true;
}

// findNext first runs while the dialog is hidden, when keepWordVisible returns at once, so the
// first word is dealt with here.
void TSpellCheckForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    keepWordVisible();
}

void TSpellCheckForm::keepWordVisible() {
    if (!isVisible() || m_start < 0)
        return;
    // cursorRect is the narrow caret at the word's end, in viewport coordinates, so it is mapped
    // to the screen to compare with the dialog's frame.
    const QRect word(m_editor->viewport()->mapToGlobal(m_editor->cursorRect().topLeft()),
                     m_editor->cursorRect().size());
    const QRect frame = frameGeometry();
    // The caret alone does not show how wide the word is; 200 pixels on either side stand in for
    // it and its surroundings.
    if (!frame.intersects(word.adjusted(-200, 0, 200, 0)))
        return;
    const QRect screen = this->screen()->availableGeometry();
    const int margin = 12;
    QPoint at = frame.topLeft();
    // Below is tried first. With a screen bottom of 1079 and a dialog 300 high, a word ending at
    // 500 puts the dialog at 512; one from 880 to 900 has no room below, so the dialog goes to
    // 568. With room in neither place it stays where it is.
    if (word.bottom() + margin + frame.height() <= screen.bottom())
        at.setY(word.bottom() + margin);
    else if (word.top() - margin - frame.height() >= screen.top())
        at.setY(word.top() - margin - frame.height());
    else
        return;
    move(at);
}

// Replaces the selected range through a cursor, which keeps the edit in the box's undo history.
// m_start and m_word must still describe the word in the text.
void TSpellCheckForm::replaceCurrent(const QString& with) {
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(m_start);
    cursor.setPosition(m_start + m_word.size(), QTextCursor::KeepAnchor);
    cursor.insertText(with);
    // Continues after the new text, which is therefore not checked itself: "the" put in at 10
    // resumes at 13. A replacement that contains the old word thus cannot make findNext loop
    // forever.
    m_from = m_start + with.size();
}

void TSpellCheckForm::finish() {
    m_finished = true;
    // During the first search the dialog is not open yet and there is nothing to accept.
    if (isVisible())
        accept();
}

void TSpellCheckForm::IgnoreClick() {
    if (m_start < 0)
        return;
    m_from = m_start + m_word.size();
    findNext();
}

void TSpellCheckForm::IgnoreAllClick() {
    if (m_start < 0)
        return;
    // The set goes to the checker with each later search, so the word is to be passed over from
    // here on.
    m_ignored.insert(m_word);
    m_from = m_start + m_word.size();
    findNext();
}

void TSpellCheckForm::ChangeClick() {
    if (m_start < 0)
        return;
    const QString with = edChangeTo->text();
    // An empty or unaltered replacement leaves the text as it is; a word cannot be deleted through
    // this dialog.
    if (with.isEmpty() || with == m_word) {
        IgnoreClick();
        return;
    }
    replaceCurrent(with);
    findNext();
}

void TSpellCheckForm::ChangeAllClick() {
    if (m_start < 0)
        return;
    const QString with = edChangeTo->text();
    // Change All with nothing to change becomes Ignore All, so the word's later occurrences are
    // covered as well.
    if (with.isEmpty() || with == m_word) {
        IgnoreAllClick();
        return;
    }
    // Remembered for findNext, which replaces later occurrences as it reaches them. The walk goes
    // forward, so earlier ones passed with Ignore stay unchanged.
    m_changeAll.insert(m_word, with);
    replaceCurrent(with);
    findNext();
}
