/*
 * Edits a list of recipients as the text of one box: the Add buttons append lines to it, and
 * Recipients parses it back when asked. People and activities are read from the database once,
 * when the dialog is made, and a picker's value is an index into those vectors, so their order
 * must not change while the dialog lives. A click goes through chosen, which gives an index or -1,
 * and then through appendLine. The members of an activity are looked up at the click, not when the
 * dialog opens.
 */
#include "people/ui/TEditRecipientsForm.h"

#include "core/model/EQvError.h"
#include "core/model/TLookupList.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TMessageBoxes.h"
#include "shared/ui/TLookupBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEditRecipientsForm::TEditRecipientsForm(TDatabase& db, const QStringList& recipients, QWidget* parent)
    : QDialog(parent), m_db(db), m_people(TEmailRecipients::PeopleWithEmail(db)),
      m_activities(TEmailRecipients::Activities(db)) {
    setObjectName(QStringLiteral("EditRecipientsForm"));
    setWindowTitle(tr("Edit Recipients"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    mmRecipients = new QPlainTextEdit(this);
    mmRecipients->setObjectName(QStringLiteral("mmRecipients"));
    mmRecipients->setMinimumSize(480, 200);
    // Without wrapping, one line on the screen is one recipient, however long it is.
    mmRecipients->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the pickers instead of being typed into a recipient line.
    mmRecipients->setTabChangesFocus(true);
    mmRecipients->setPlainText(recipients.join(QLatin1Char('\n')));
    layout->addWidget(mmRecipients);

    auto* pickers = new QGridLayout;
    // Builds one row of the grid. combo and button are references to the member pointers, so each
    // call also sets the members that the connections and click handlers use later.
    auto picker = [&](int row, const QString& caption, const QString& column, const char* name,
                      const char* buttonName, TLookupBox*& combo, QPushButton*& button) {
        combo = new TLookupBox(this);
        combo->setObjectName(QLatin1String(name));
        combo->setToolTip(column);
        combo->setMinimumWidth(combo->fontMetrics().averageCharWidth() * 30);
        auto* label = new QLabel(caption, this);
        label->setBuddy(combo);
        button = NamedButton(tr("Add"), buttonName, this);
        pickers->addWidget(label, row, 0);
        pickers->addWidget(combo, row, 1);
        pickers->addWidget(button, row, 2);
    };
    picker(0, tr("Add Person"), tr("Full Name"), "cbPerson", "btnAddPerson", cbPerson, btnAddPerson);
    picker(1, tr("Add Activity"), tr("Description"), "cbActivity", "btnAddActivity", cbActivity,
           btnAddActivity);
    layout->addLayout(pickers);
    // Entries keyed by their place in the lists here; a person shows the address beside the name.
    QVector<TLookupList::TEntry> people, activities;
    for (int i = 0; i < m_people.size(); ++i)
        people.append({i, m_people[i].FullName, m_people[i].Email, {}, {}});
    for (int i = 0; i < m_activities.size(); ++i)
        activities.append({i, m_activities[i].Description, {}, {}, {}});
    auto* personList = new TLookupList(this);
    personList->SetEntries(people);
    cbPerson->SetList(personList);
    auto* activityList = new TLookupList(this);
    activityList->SetEntries(activities);
    cbActivity->SetList(activityList);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnAddPerson, &QPushButton::clicked, this, [this] { AddPersonClick(); });
    connect(btnAddActivity, &QPushButton::clicked, this, [this] { AddActivityClick(); });
    AdjustFormFont(this);
}

// Blank lines are dropped and the others trimmed, while duplicates stay. The three lines "Ann", ""
// and "  Bob " give "Ann" and "Bob".
QStringList TEditRecipientsForm::Recipients() const {
    QStringList lines;
    for (const QString& line : mmRecipients->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// A line break is added only where the text lacks one: "A" and "A" with a break after it both give
// "A" and the new line below it, with no blank line between. setPlainText replaces the whole
// document and resets the cursor, so the cursor is moved to the end to bring the new line into
// view.
void TEditRecipientsForm::appendLine(const QString& line) {
    QString text = mmRecipients->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    mmRecipients->setPlainText(text + line);
    mmRecipients->moveCursor(QTextCursor::End);
}

// An empty box gives -1 without a word. A failed lookup gives -1 after its message and puts the
// focus back on the box, so the entry can be corrected and both callers need only one test.
int TEditRecipientsForm::chosen(TLookupBox* box) {
    try {
        const QVariant entry = box->Value();
        return entry.isValid() ? entry.toInt() : -1;
    } catch (const EQvError& e) {
        QMessageBox::critical(this, windowTitle(), e.Message());
        box->setFocus();
        return -1;
    }
}

void TEditRecipientsForm::AddPersonClick() {
    const int i = chosen(cbPerson);
    if (i < 0 || i >= m_people.size())
        return;
    appendLine(m_people.at(i).RecipientText());
}

void TEditRecipientsForm::AddActivityClick() {
    const int i = chosen(cbActivity);
    if (i < 0 || i >= m_activities.size())
        return;
    // An activity without lines adds nothing. Lines already in the box are not compared, so adding
    // an activity twice lists its members twice.
    for (const QString& line : TEmailRecipients::ActivityRecipientLines(m_db, m_activities.at(i).ActId))
        appendLine(line);
}
