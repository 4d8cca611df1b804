/*
 * Edits the program's general settings on four tabs. The constructor copies the values from
 * TQVGlobals into the widgets, and accept copies them back, so until OK is pressed the settings
 * are untouched and Cancel has nothing to undo. The two must be kept in step: a new setting needs
 * a widget filled in the constructor and a line in accept. Settings and DatasetSettings are
 * changed in memory here.
 */
#include "core/ui/TSetupForm.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TFolderEdit.h"
#include "core/ui/THelpWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Adds a tab with a hint at its top and hands its layout back through the reference, so the caller
// can put the groups under the hint. The tab widget owns the page.
QWidget* page(QTabWidget* tabs, const QString& caption, const QString& hint, QVBoxLayout*& layout) {
    auto* w = new QWidget(tabs);
    layout = new QVBoxLayout(w);
    auto* label = new QLabel(hint, w);
    label->setObjectName(QStringLiteral("lblHint"));
    label->setWordWrap(true);
    layout->addWidget(label);
    tabs->addTab(w, caption);
    return w;
}

// The edit is made without a parent; it gets one when its form layout belongs to a widget, which
// then deletes it. The caller keeps the pointer to read the text in accept.
QLineEdit* textRow(QFormLayout* form, const QString& caption, const QString& value, const char* name) {
    auto* edit = new QLineEdit(value);
    edit->setObjectName(QLatin1String(name));
    form->addRow(caption, edit);
    return edit;
}

// Takes a plain QLayout, so the same helper serves the vertical box of the manager group and the
// form layouts, where the check box gets a row of its own.
QCheckBox* checkRow(QLayout* layout, const QString& caption, bool value, const char* name) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    box->setChecked(value);
    layout->addWidget(box);
    return box;
}

// A whole number as typed, or the fallback for anything else.
int wholeNumber(const QString& text, int fallback) {
    // toInt fails on empty text, on trailing words and on numbers too large for an int: " 30 "
    // gives 30, while "30 days" and "3000000000" give the fallback.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace

// Pointers to the ten church fields, so that the constructor can read and accept can write them by
// index. The order is shared with the captions and edChurch: index 4 is ChurchState, captioned
// "State/Province". Moving an entry here without moving its caption would put a value under the
// wrong label. The pointers lead into m_globals.Settings itself, so writing through one changes
// the setting.
QVector<QString*> TSetupForm::churchValues() {
    TSettings& s = m_globals.Settings;
    return {&s.ChurchName, &s.ChurchAddress1, &s.ChurchAddress2, &s.ChurchCity,  &s.ChurchState,
            &s.ChurchZip,  &s.ChurchPhone,    &s.ChurchFax,      &s.ChurchEmail, &s.ChurchWebPage};
}

TSetupForm::TSetupForm(TQVGlobals& globals, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_globals(globals), m_messages(messages) {
    setWindowTitle(QStringLiteral("General Setup"));
    const TSettings& s = globals.Settings;
    const TDatasetSettings& d = globals.DatasetSettings;
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(Pages);
    // The layout of the tab being built. It is pointed at a new page for each tab, so groups must
    // be added before the next page is started.
    QVBoxLayout* pl = nullptr;

    // User Settings
    page(Pages, QStringLiteral("User Settings"),
         QStringLiteral("The settings on this page are specific to the current computer"), pl);
    auto* managers = new QGroupBox(QStringLiteral("Manager Windows"));
    auto* ml = new QVBoxLayout(managers);
    cbShowChangeButton = checkRow(ml, QStringLiteral("Enable 'Change' button in toolbar"), s.ShowChangeButton,
                                  "cbShowChangeButton");
    cbShowTextButtons = checkRow(ml, QStringLiteral("Show text labels in toolbar buttons"), s.ShowTextButtons,
                                 "cbShowTextButtons");
    cbAllowBrowseEdit = checkRow(ml, QStringLiteral("Allow editing in browse window"), s.AllowBrowseEdit,
                                 "cbAllowBrowseEdit");
    pl->addWidget(managers);
    auto* defaults = new QGroupBox(QStringLiteral("Defaults"));
    auto* dl = new QFormLayout(defaults);
    edMailingPrefix =
        textRow(dl, QStringLiteral("Default Mailing Prefix"), s.MailingPrefix, "edMailingPrefix");
    // Numbers are edited as plain text, so anything can be typed; wholeNumber sorts it out in
    // accept.
    edAbsentDays = textRow(dl, QStringLiteral("Absent Days"), QString::number(s.AbsentDays), "edAbsentDays");
    cbDefaultPresent =
        checkRow(dl, QStringLiteral("Attendance defaults to Present"), s.DefaultPresent, "cbDefaultPresent");
    cbShowBirthdateYear = checkRow(dl, QStringLiteral("&Show birth date year on reports"),
                                   s.ShowBirthdateYear, "cbShowBirthdateYear");
    cbContributeByName = checkRow(dl, QStringLiteral("Enter contributions using name instead of envelope #"),
                                  s.ContributeByName, "cbContributeByName");
    edMediaFolder = new TFolderEdit;
    edMediaFolder->setObjectName(QStringLiteral("edMediaFolder"));
    edMediaFolder->SetText(s.MediaFolderName);
    dl->addRow(QStringLiteral("Media Folder"), edMediaFolder);
    pl->addWidget(defaults);
    pl->addStretch();

    // Global Settings
    page(Pages, QStringLiteral("Global Settings"),
         QStringLiteral("The settings on this page are shared among all users."), pl);
    auto* church = new QGroupBox(QStringLiteral("Church Information"));
    auto* cl = new QFormLayout(church);
    const char* captions[10] = {"Name",        "Address 1", "Address 2", "City",   "State/Province",
                                "Postal Code", "Phone",     "Fax",       "E-mail", "Web page"};
    const QVector<QString*> values = churchValues();
    // The loop count must match the captions, churchValues and edChurch, which are all indexed by
    // i.
    for (int i = 0; i < 10; ++i) {
        edChurch[i] = new QLineEdit(*values[i]);
        edChurch[i]->setObjectName(QStringLiteral("edChurch%1").arg(i));
        cl->addRow(QLatin1String(captions[i]), edChurch[i]);
    }
    pl->addWidget(church);
    pl->addStretch();

    // Dataset Settings
    page(Pages, QStringLiteral("Dataset Settings"),
         QStringLiteral("The settings on this page are specific to the current dataset"), pl);
    auto* labels = new QGroupBox(QStringLiteral("People Manager Field Labels"));
    auto* ll = new QFormLayout(labels);
    for (int i = 0; i < 4; ++i) {
        edPeopleUser[i] = new QLineEdit(d.PeopleUser[i]);
        // Object names count from 1 like the captions, while the arrays count from 0: i = 0 is
        // PeopleUser[0], shown as "User Defined 1" in edPeopleUser1.
        edPeopleUser[i]->setObjectName(QStringLiteral("edPeopleUser%1").arg(i + 1));
        ll->addRow(QStringLiteral("User Defined %1").arg(i + 1), edPeopleUser[i]);
    }
    for (int i = 0; i < 4; ++i) {
        edUserDate[i] = new QLineEdit(d.UserDate[i]);
        edUserDate[i]->setObjectName(QStringLiteral("edUserDate%1").arg(i + 1));
        ll->addRow(QStringLiteral("User Date %1").arg(i + 1), edUserDate[i]);
    }
    pl->addWidget(labels);
    auto* equipping = new QGroupBox(QStringLiteral("Equipping Manager"));
    auto* el = new QFormLayout(equipping);
    edInstructorLabel =
        textRow(el, QStringLiteral("Instructor Field Label"), d.InstructorLabel, "edInstructorLabel");
    pl->addWidget(equipping);
    pl->addStretch();

    // Internet Settings
    auto* internet = new QWidget(Pages);
    // This tab has no hint, so it is built without the page helper and pl is set by hand.
    pl = new QVBoxLayout(internet);
    Pages->addTab(internet, QStringLiteral("Internet Settings"));
    auto* email = new QGroupBox(QStringLiteral("E-mail Settings"));
    auto* il = new QFormLayout(email);
    edSMTPServer = textRow(il, QStringLiteral("SMTP Server"), s.SMTPServer, "edSMTPServer");
    edFromAddress = textRow(il, QStringLiteral("From Address"), s.FromAddress, "edFromAddress");
    cbCopyEmailToFrom = checkRow(il, QStringLiteral("Send a copy of all messages to From Address"),
                                 s.CopyEmailToFrom, "cbCopyEmailToFrom");
    pl->addWidget(email);
    auto* advanced = new QGroupBox(QStringLiteral("Advanced Email Settings"));
    auto* al = new QFormLayout(advanced);
    cbUseAuthentication =
        checkRow(al, QStringLiteral("Use Authentication"), s.UseAuthentication, "cbUseAuthentication");
    edSMTPUsername = textRow(al, QStringLiteral("Username"), s.SMTPUsername, "edSMTPUsername");
    edSMTPPassword = textRow(al, QStringLiteral("Password"), s.SMTPPassword, "edSMTPPassword");
    // Hides the characters on screen only; text() still returns the password as typed.
    edSMTPPassword->setEchoMode(QLineEdit::Password);
    cbSSLRequired = checkRow(al, QStringLiteral("This server requires an SSL connection"), s.SSLRequired,
                             "cbSSLRequired");
    edSSLPort = textRow(al, QStringLiteral("SSL Port"), QString::number(s.SSLPort), "edSSLPort");
    edSSLPort->setMaxLength(4);
    pl->addWidget(advanced);
    pl->addStretch();

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    // The buttons are connected one by one, not through the box's accepted and rejected signals.
    // Connecting those as well would run accept twice for one click.
    connect(ok, &QPushButton::clicked, this, &TSetupForm::accept);
    connect(cancel, &QPushButton::clicked, this, &TSetupForm::reject);
    connect(help, &QPushButton::clicked, this, []() { THelpWindow::ShowTopic(320); });
    layout->addWidget(buttons);
    Pages->setCurrentIndex(0);
    // Keeps the dialog at the size its layout asks for, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Takes all tabs over at once, whichever is in front. Nothing here refuses the input: text is
// stored as typed, and unusable numbers are replaced.
void TSetupForm::accept() {
    TSettings& s = m_globals.Settings;
    TDatasetSettings& d = m_globals.DatasetSettings;
    s.ShowChangeButton = cbShowChangeButton->isChecked();
    s.ShowTextButtons = cbShowTextButtons->isChecked();
    s.AllowBrowseEdit = cbAllowBrowseEdit->isChecked();
    s.MailingPrefix = edMailingPrefix->text();
    // The fallback is a fixed number, not the former setting: with 30 stored, clearing the field
    // and pressing OK stores 21.
    s.AbsentDays = wholeNumber(edAbsentDays->text(), 21);
    s.DefaultPresent = cbDefaultPresent->isChecked();
    s.ShowBirthdateYear = cbShowBirthdateYear->isChecked();
    s.ContributeByName = cbContributeByName->isChecked();
    s.MediaFolderName = edMediaFolder->Text();
    // Fetched again rather than kept from the constructor; the same order pairs edChurch[i] with
    // the field it was filled from.
    const QVector<QString*> values = churchValues();
    for (int i = 0; i < 10; ++i)
        *values[i] = edChurch[i]->text();
    for (int i = 0; i < 4; ++i) {
        d.PeopleUser[i] = edPeopleUser[i]->text();
        d.UserDate[i] = edUserDate[i]->text();
    }
    d.InstructorLabel = edInstructorLabel->text();
    s.SMTPServer = edSMTPServer->text();
    s.FromAddress = edFromAddress->text();
    s.CopyEmailToFrom = cbCopyEmailToFrom->isChecked();
    s.UseAuthentication = cbUseAuthentication->isChecked();
    s.SMTPUsername = edSMTPUsername->text();
    s.SMTPPassword = edSMTPPassword->text();
    s.SSLRequired = cbSSLRequired->isChecked();
    // Text that is no whole number becomes 25, by the same rule as the absent days.
    s.SSLPort = wholeNumber(edSSLPort->text(), 25);
    // Comes last, so the settings already hold the new values when the dialog reports that it was
    // accepted.
    QDialog::accept();
}
