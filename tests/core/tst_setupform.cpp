/*
 * Builds the setup dialog over a globals object, reads or changes its controls by name and
 * compares the outcome with the settings. The controls are filled while the form is constructed,
 * so the settings have to be in place before that. Edits stay in the controls until accept copies
 * them into the same globals object; reject leaves that object as it was. The tests call these two
 * directly and do not show the window or run an event loop.
 */
#include "QvPart.h"
#include "QvTest.h"
#include "QvWindowTest.h"

#include "core/ui/TFolderEdit.h"
#include "core/ui/TSetupForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

// "General Setup": every control shows its setting; OK takes all of them over, Cancel none.
class TestSetupForm : public QObject {
    Q_OBJECT

private:
    // Every form is built on this object and writes into it on accept. The forms are locals of the
    // tests, so it outlives them.
    TQVGlobals m_g;
    TRecordedMessages m_messages;

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The fresh TQVGlobals drops
    // what an earlier accept left behind, so the results do not depend on the order of the tests.
    void init() {
        m_g = TQVGlobals();
        TSettings& s = m_g.Settings;
        s.AbsentDays = 30;
        s.SSLPort = 465;
        s.SMTPPassword = QStringLiteral("se'cret");
        s.ChurchName = QStringLiteral("Grace Chapel");
        s.ShowBirthdateYear = true;
        // The array counts from 0 and the control names from 1: index 2 is shown in edPeopleUser3.
        m_g.DatasetSettings.PeopleUser[2] = QStringLiteral("Gifts");
    }

    void opensOnTheFirstOfFourPages() {
        TSetupForm form(m_g, m_messages);
        QCOMPARE(form.windowTitle(), QStringLiteral("General Setup"));
        QCOMPARE(qvtest::Part<QTabWidget>(form, "Pages")->count(), 4);
        QCOMPARE(qvtest::Part<QTabWidget>(form, "Pages")->currentIndex(), 0);
        QCOMPARE(qvtest::Part<QTabWidget>(form, "Pages")->tabText(3), QStringLiteral("Internet Settings"));
        QCOMPARE(qvtest::Part<QTabWidget>(form, "Pages")
                     ->widget(1)
                     ->findChild<QLabel*>(QStringLiteral("lblHint"))
                     ->text(),
                 QStringLiteral("The settings on this page are shared among all users."));
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edAbsentDays")->text(), QStringLiteral("30"));
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edSSLPort")->text(), QStringLiteral("465"));
        // QLineEdit cuts text beyond this length even when code sets it, so port texts used in
        // these tests have to keep to four characters.
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edSSLPort")->maxLength(), 4);
        // Password mode only changes what is drawn. text() still returns the plain password, quote
        // included, as the next check relies on.
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edSMTPPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edSMTPPassword")->text(), QStringLiteral("se'cret"));
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edChurch0")->text(), QStringLiteral("Grace Chapel"));
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edPeopleUser3")->text(), QStringLiteral("Gifts"));
        QVERIFY(qvtest::Part<QCheckBox>(form, "cbShowBirthdateYear")->isChecked());
    }

    void cancelTakesOverNothing() {
        // A copy, not a reference: a reference would follow a wrong change and then compare equal
        // to itself.
        const TSettings before = m_g.Settings;
        TSetupForm form(m_g, m_messages);
        qvtest::Part<QLineEdit>(form, "edAbsentDays")->setText(QStringLiteral("7"));
        qvtest::Part<QLineEdit>(form, "edChurch0")->setText(QStringLiteral("Other"));
        qvtest::Part<QCheckBox>(form, "cbShowBirthdateYear")->setChecked(false);
        qvtest::Part<QLineEdit>(form, "edPeopleUser3")->setText(QStringLiteral("Talents"));
        form.reject();
        QCOMPARE(m_g.Settings.AbsentDays, before.AbsentDays);
        QCOMPARE(m_g.Settings.ChurchName, before.ChurchName);
        QCOMPARE(m_g.Settings.ShowBirthdateYear, true);
        QCOMPARE(m_g.DatasetSettings.PeopleUser[2], QStringLiteral("Gifts"));
    }

    // Text that is not a whole number gives 21 days or port 25. Both differ from the 30 and 465
    // set in init, so falling back is told apart from keeping the old setting. "1.5" also gives
    // 21; it is not cut to 1.
    void okTakesOverNumbersByTheirRules_data() {
        QTest::addColumn<QString>("absentDays");
        QTest::addColumn<QString>("sslPort");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("port");
        QTest::newRow("whole numbers") << QStringLiteral("14") << QStringLiteral("587") << 14 << 587;
        QTest::newRow("letters and empty") << QStringLiteral("two weeks") << QString() << 21 << 25;
        QTest::newRow("decimal and letters") << QStringLiteral("1.5") << QStringLiteral("x1") << 21 << 25;
    }
    void okTakesOverNumbersByTheirRules() {
        QFETCH(QString, absentDays);
        QFETCH(QString, sslPort);
        TSetupForm form(m_g, m_messages);
        qvtest::Part<QLineEdit>(form, "edAbsentDays")->setText(absentDays);
        qvtest::Part<QLineEdit>(form, "edSSLPort")->setText(sslPort);
        form.accept();
        // QTEST compares with the column of that name in the current data row.
        QTEST(m_g.Settings.AbsentDays, "days");
        QTEST(m_g.Settings.SSLPort, "port");
    }

    void okTakesOverEveryValue() {
        TSetupForm form(m_g, m_messages);
        qvtest::Part<QCheckBox>(form, "cbShowChangeButton")->setChecked(true);
        qvtest::Part<QCheckBox>(form, "cbShowBirthdateYear")->setChecked(false);
        qvtest::Part<QLineEdit>(form, "edMailingPrefix")->setText(QStringLiteral("The"));
        qvtest::Part<TFolderEdit>(form, "edMediaFolder")->SetText(QStringLiteral("/srv/media"));
        qvtest::Part<QLineEdit>(form, "edChurch9")->setText(QStringLiteral("https://example.org"));
        qvtest::Part<QLineEdit>(form, "edUserDate4")->setText(QStringLiteral("Baptized"));
        qvtest::Part<QLineEdit>(form, "edInstructorLabel")->setText(QStringLiteral("Teacher"));
        qvtest::Part<QLineEdit>(form, "edSMTPServer")->setText(QStringLiteral("smtp.example.org"));
        qvtest::Part<QLineEdit>(form, "edSMTPPassword")->setText(QStringLiteral("n3w"));
        qvtest::Part<QCheckBox>(form, "cbSSLRequired")->setChecked(true);
        form.accept();
        const TSettings& s = m_g.Settings;
        QVERIFY(s.ShowChangeButton);
        QVERIFY(!s.ShowBirthdateYear);
        QCOMPARE(s.MailingPrefix, QStringLiteral("The"));
        QCOMPARE(s.MediaFolderName, QStringLiteral("/srv/media"));
        QCOMPARE(s.ChurchWebPage, QStringLiteral("https://example.org"));
        QCOMPARE(m_g.DatasetSettings.UserDate[3], QStringLiteral("Baptized"));
        QCOMPARE(m_g.DatasetSettings.InstructorLabel, QStringLiteral("Teacher"));
        QCOMPARE(s.SMTPServer, QStringLiteral("smtp.example.org"));
        QCOMPARE(s.SMTPPassword, QStringLiteral("n3w"));
        QVERIFY(s.SSLRequired);
        // init sets no SMTPPort, so 25 is what fresh settings hold, and accept has to leave it
        // alone.
        QCOMPARE(s.SMTPPort, 25); // no control: stays as read
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
QV_TEST_MAIN(TestSetupForm)
#include "tst_setupform.moc"
