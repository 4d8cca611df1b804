/*
 * Builds the login dialog and decides when it may close as accepted. The constructor fills the
 * name list from the users table and preselects a likely user, so that often only the password is
 * left to type. OK goes through the overridden accept(), which has TdmUsers check the pair and
 * lets QDialog close only on success; a refusal leaves the dialog open for another try. The users,
 * globals and messages objects are held by reference and must outlive the dialog.
 */
#include "core/ui/TLoginForm.h"

#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmUsers.h"
#include "core/ui/THelpWindow.h"
#include "core/ui/TMessageBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TLoginForm::TLoginForm(TdmUsers& users, TQVGlobals& globals, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_users(users), m_globals(globals), m_messages(messages) {
    setObjectName(QStringLiteral("TLoginForm"));
    setWindowTitle(QStringLiteral("Login"));
    AdjustFormFont(this);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* form = new QFormLayout(group);
    m_name = new QComboBox(group);
    m_name->setObjectName(QStringLiteral("cbName"));
    m_name->setEditable(true);
    // Without NoInsert, pressing Enter in an editable combo box would add the typed text to the
    // list.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_password = new QLineEdit(group);
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Password"), m_password);
    layout->addWidget(group);

    // Every user name, in name order.
    std::unique_ptr<TTable> table = users.NewUsersTable();
    table->SetIndexName(QStringLiteral("USERNAME"));
    table->Open();
    const int nameField = table->FieldByName(QStringLiteral("USERNAME"))->Index();
    for (int i = 0, n = table->RecordCount(); i < n; ++i)
        m_name->addItem(table->ValueAt(i, nameField).toString());
    // With a LastUser of "Anna", an entry "ANNA" does not match: last stays -1, and "Anna" is
    // shown below as typed text.
    int last = m_name->findText(globals.LastUser, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Nobody has logged in here yet (a new computer, the Sample dataset): the only user, or
    // ADMIN while it still has the initial password the hint below speaks of.
    if (last < 0 && globals.LastUser.isEmpty())
        last = m_name->count() == 1 ? 0
               : users.AdminHasInitialPassword()
                   ? m_name->findText(QStringLiteral("ADMIN"), Qt::MatchExactly | Qt::MatchCaseSensitive)
                   : -1;
    // Adding the first item made it the current one, so the text is set explicitly when no entry
    // was chosen; an empty LastUser then clears the box.
    if (last >= 0)
        m_name->setCurrentIndex(last);
    else
        m_name->setEditText(globals.LastUser);

    m_hint = new QLabel(QStringLiteral("The user ADMIN still has the initial password. Please change it with "
                                       "Setup->Program Users in the main menu."),
                        this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: maroon;"));
    m_hint->setVisible(users.AdminHasInitialPassword());
    layout->addWidget(m_hint);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    // QDialog::accept is virtual, so this connection still reaches the override that checks the
    // password.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, []() { THelpWindow::ShowTopic(60); });
    layout->addWidget(buttons);
    m_password->setFocus();
    // Measured last, when the hint is already shown or hidden, so that a hidden hint takes no
    // room.
    setFixedSize(qMax(360, sizeHint().width()), sizeHint().height());
}

TLoginForm::~TLoginForm() = default;

// Both kinds of refusal, an EQvError and a plain false, return before QDialog::accept(), so the
// dialog stays open and no settings are saved. After a plain false the password is selected, and
// typing replaces it.
void TLoginForm::accept() {
    bool ok = false;
    try {
        ok = m_users.Login(m_name->currentText(), m_password->text());
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        return;
    }
    if (!ok) {
        m_messages.ShowError(QStringLiteral("The password you have entered is incorrect"));
        m_password->selectAll();
        m_password->setFocus();
        return;
    }
    SaveSettings(m_globals, m_messages);
    QDialog::accept();
}
