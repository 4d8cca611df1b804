#include "shared/ui/TUsersSetup.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TdmUsers.h"
#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TFieldCaption.h"

#include <QAction>
#include <QFormLayout>

TUsersSetup::TUsersSetup(TdmUsers& users, TQVGlobals& globals, TUserMessages& messages, QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent) {
    setWindowTitle(QStringLiteral("Program Users Setup"));
    SetMainDataSet(users.NewUsersTable());
    // The stored password (even in its protected form) has no place in a grid or a printed list.
    SetFieldDisplay(*MainDataSet(), QStringLiteral("USERPASS"), QString(), false);
    DefaultIndex = QStringLiteral("USERNAME");
    KeyField = QStringLiteral("USERID");
    HelpTopic = 400;
    FilterName = QStringLiteral("UserSetup");
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = QStringLiteral("Users Report");

    auto* form = new QFormLayout(Client());
    m_userName = new TDBEdit(DataSource1, QStringLiteral("USERNAME"), Client());
    m_password = new TDBEdit(DataSource1, QStringLiteral("USERPASS"), Client());
    // The stored value is never shown; whatever is typed becomes the new password.
    m_password->SetPasswordMode(true);
    m_admin = new TDBCheckBox(*MainDataSet(), DataSource1, QStringLiteral("ADMIN"), Client());
    form->addRow(FieldCaption(*MainDataSet(), m_userName->Link()), m_userName);
    form->addRow(FieldCaption(*MainDataSet(), m_password->Link()), m_password);
    form->addRow(QString(), m_admin);

    SetToolbarButtons({bbFirst, bbPrior, bbNext, bbLast, Separator, bbInsert, bbChange, bbDelete, Separator,
                       bbPost, bbCancel, Separator, bcIndexSelect, bbFind, bbSearch, bbFilter, bbBrowse,
                       bbPrint, bbHelp});
}

QString TUsersSetup::GetIndexCaption(const QString& indexName) {
    return indexName.compare(QLatin1String("USERNAME"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("User Name")
               : QString();
}

void TUsersSetup::StateChange() {
    TTSBaseEntry2::StateChange();
    if (MainDataSet() && MainDataSet()->State() == TDataSetState::Insert)
        m_userName->setFocus();
}

void TUsersSetup::AdjustButtons() {
    // Present on the bar, but this window has no use for them.
    for (TButton b : {bbSearch, bbFilter, bbPrint})
        Action(b)->setEnabled(false);
}
