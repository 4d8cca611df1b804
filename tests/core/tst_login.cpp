/*
 * Checks who may log in, which rights a login leaves behind and what those rights open in the main
 * window. A login, through the dialog or directly through the users module, sets
 * Globals.CurrentUserIsAdmin, and UpdateMainMenus() then carries that flag over to the commands
 * and navigation items. The users themselves are edited through the setup window and then used to
 * log in, so the last test covers the whole path from typed password to refused window.
 */
#include "QvTest.h"
#include "QvWindowTest.h"

#include "app/QVDataModules.h"
#include "app/QVManagers.h"
#include "core/model/TTable.h"
#include "core/model/TdmUsers.h"
#include "core/ui/TLoginForm.h"
#include "core/ui/TMainForm.h"
#include "shared/ui/TBrowseForm.h"
#include "shared/ui/TUsersSetup.h"

#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBEdit.h"
#include <QTableView>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// The login dialog, the administrator's commands and the Program Users Setup window.
class TestLogin : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qvtest::TTestProgram> m_p;
    // Looked up on each call and not kept, because init() builds a new program and dataset for
    // every test and data row.
    TdmUsers* users() { return m_p->Dataset->Find<TdmUsers>(); }

private Q_SLOTS:
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        // The modules go into the dataset before it is opened, so the users module is in place
        // when the tests ask for it.
        InstallDataModules(*m_p->Dataset);
        QVERIFY(m_p->Open());
    }
    void cleanup() { m_p.reset(); }

    void loginRules_data() {
        // Qt Test calls this function before init(), when m_p does not exist yet, so the initial
        // password cannot be read from the settings here. That is why the rows carry marks which
        // the test replaces. The rows fix the rule that case matters in the name but not in the
        // password.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        // "*" stands for the initial password, "^" for it in upper case.
        QTest::newRow("initial password") << QStringLiteral("ADMIN") << QStringLiteral("*") << true;
        QTest::newRow("password in other case") << QStringLiteral("ADMIN") << QStringLiteral("^") << true;
        QTest::newRow("name in other case") << QStringLiteral("admin") << QStringLiteral("*") << false;
        QTest::newRow("wrong password") << QStringLiteral("ADMIN") << QStringLiteral("guess") << false;
    }
    void loginRules() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        if (password == QLatin1String("*"))
            password = m_p->Globals.Settings.InitialPassword;
        else if (password == QLatin1String("^"))
            password = m_p->Globals.Settings.InitialPassword.toUpper();
        qvtest::TModalWatcher watcher;
        // Cleared first, so that a true value afterwards can only come from the login.
        m_p->Globals.CurrentUserIsAdmin = false;
        TLoginForm login(*users(), m_p->Globals, m_p->Messages);
        QCOMPARE(login.NameBox()->currentText(), QStringLiteral("ADMIN")); // preselected
        QVERIFY(!login.Hint()->isHidden());                                // still the initial password
        login.NameBox()->setEditText(name);
        login.PasswordEdit()->setText(password);
        // Called directly, without exec(), so a refused login returns here with the result still
        // not Accepted instead of leaving a dialog open.
        login.accept();
        QCOMPARE(login.result() == QDialog::Accepted, accepted);
        QCOMPARE(m_p->Globals.CurrentUserIsAdmin, accepted);
        // value(0) gives an empty string if no error was recorded, so a missing message fails the
        // comparison instead of reading past the end.
        if (!accepted)
            QCOMPARE(m_p->Messages.Errors.value(0),
                     QStringLiteral("The password you have entered is incorrect"));
    }

    // Nobody logged in on this computer yet (as after "Open the Sample dataset" on a new one):
    // the name box offers ADMIN, whose initial password the hint speaks of.
    void aFirstLoginOffersADMIN() {
        m_p->Globals.LastUser.clear();
        TLoginForm login(*users(), m_p->Globals, m_p->Messages);
        QCOMPARE(login.NameBox()->currentText(), QStringLiteral("ADMIN"));
        m_p->Globals.LastUser = QStringLiteral("KEITH"); // a user of another dataset stays as typed
        TLoginForm other(*users(), m_p->Globals, m_p->Messages);
        QCOMPARE(other.NameBox()->currentText(), QStringLiteral("KEITH"));
    }

    // The steps build on each other: an administrator adds Mary and changes ADMIN's password, then
    // Mary logs in and loses the administrator's windows.
    void usersSetupChangesPasswordsAndRights() {
        qvtest::TModalWatcher watcher;
        m_p->Globals.CurrentUserIsAdmin = true;
        TMainForm main(m_p->Globals, m_p->Messages, *m_p->Dataset, *m_p->Database);
        main.SetManagerKinds(ManagerKinds());
        // Called after every change of the flag in this test, before the enabled states are read.
        main.UpdateMainMenus();
        QVERIFY(main.Action(QStringLiteral("acUsers"))->isEnabled());
        auto* setup = qobject_cast<TUsersSetup*>(main.OpenManager(TManagerCode::Users));
        QVERIFY(setup);
        // With a single sort order there is nothing to choose, so the box is expected to be
        // disabled.
        QCOMPARE(setup->SortBox()->count(), 1);
        QVERIFY(!setup->SortBox()->isEnabled());
        QVERIFY(!setup->Action(TTSBaseEntry2::bbSearch)->isEnabled());
        QVERIFY(setup->Password()->text().isEmpty()); // the stored value never shows
        setup->Browse();
        for (int c = 0; c < setup->BrowseWindow()->Grid()->model()->columnCount(); ++c)
            QVERIFY(setup->BrowseWindow()->Grid()->model()->headerData(c, Qt::Horizontal).toString() !=
                    QStringLiteral("Password"));
        setup->BrowseWindow()->close();

        // A new user who is not an administrator.
        setup->Insert();
        // focusWidget() is null when no window of the program is active, as can happen on a test
        // machine without a real desktop; that case is accepted.
        QVERIFY(setup->UserName()->hasFocus() || QApplication::focusWidget() == nullptr);
        QTest::keyClicks(setup->UserName(), QStringLiteral("Mary"));
        QTest::keyClicks(setup->Password(), QStringLiteral("lamb"));
        setup->bbPostClick();
        QCOMPARE(setup->MainDataSet()->State(), TDataSetState::Browse);
        // The typed password must not be readable in the stored field.
        QVERIFY(!setup->MainDataSet()
                     ->FieldByName(QStringLiteral("USERPASS"))
                     ->AsString()
                     .contains(QStringLiteral("lamb")));

        // ADMIN's password changed: the login hint goes.
        QVERIFY(setup->MainDataSet()->Locate(QStringLiteral("USERNAME"), {QStringLiteral("ADMIN")}));
        setup->Password()->setFocus();
        QTest::keyClicks(setup->Password(), QStringLiteral("better"));
        setup->bbPostClick();
        QVERIFY(!users()->AdminHasInitialPassword());
        QVERIFY(main.RememberManagers());

        // Typed as "lamb" and given here as "LAMB", so the rule on case is also checked for a
        // password set through the window.
        QVERIFY(users()->Login(QStringLiteral("Mary"), QStringLiteral("LAMB")));
        QVERIFY(!m_p->Globals.CurrentUserIsAdmin);
        main.UpdateMainMenus();
        QVERIFY(!main.Action(QStringLiteral("acUsers"))->isEnabled());
        QVERIFY(!main.Action(QStringLiteral("acContributions"))->isEnabled());
        QVERIFY(!main.NavigationItem(QStringLiteral("Pastoral Care"))->isEnabled());
        // Still enabled, which shows that the missing right closes particular items and not the
        // whole navigation.
        QVERIFY(main.NavigationItem(QStringLiteral("Library"))->isEnabled());
        QVERIFY(!main.OpenManager(TManagerCode::Users)); // refused without the right
    }
};

QV_TEST_MAIN(TestLogin)
#include "tst_login.moc"
