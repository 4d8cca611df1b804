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
    TQVGlobals m_g;
    TRecordedMessages m_messages;

private Q_SLOTS:
    void init() {
        m_g = TQVGlobals();
        TSettings& s = m_g.Settings;
        s.AbsentDays = 30;
        s.SSLPort = 465;
        s.SMTPPassword = QStringLiteral("se'cret");
        s.ChurchName = QStringLiteral("Grace Chapel");
        s.ShowBirthdateYear = true;
        m_g.DatasetSettings.PeopleUser[2] = QStringLiteral("Gifts");
    }

    void opensOnTheFirstOfFourPages() {
        TSetupForm form(m_g, m_messages);
        QCOMPARE(form.windowTitle(), QStringLiteral("General Setup"));
        QCOMPARE(form.Pages->count(), 4);
        QCOMPARE(form.Pages->currentIndex(), 0);
        QCOMPARE(form.Pages->tabText(3), QStringLiteral("Internet Settings"));
        QCOMPARE(form.Pages->widget(1)->findChild<QLabel*>(QStringLiteral("lblHint"))->text(),
                 QStringLiteral("The settings on this page are shared among all users."));
        QCOMPARE(form.edAbsentDays->text(), QStringLiteral("30"));
        QCOMPARE(form.edSSLPort->text(), QStringLiteral("465"));
        QCOMPARE(form.edSSLPort->maxLength(), 4);
        QCOMPARE(form.edSMTPPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(form.edSMTPPassword->text(), QStringLiteral("se'cret"));
        QCOMPARE(form.edChurch[0]->text(), QStringLiteral("Grace Chapel"));
        QCOMPARE(form.edPeopleUser[2]->text(), QStringLiteral("Gifts"));
        QVERIFY(form.cbShowBirthdateYear->isChecked());
    }

    void cancelTakesOverNothing() {
        const TSettings before = m_g.Settings;
        TSetupForm form(m_g, m_messages);
        form.edAbsentDays->setText(QStringLiteral("7"));
        form.edChurch[0]->setText(QStringLiteral("Other"));
        form.cbShowBirthdateYear->setChecked(false);
        form.edPeopleUser[2]->setText(QStringLiteral("Talents"));
        form.reject();
        QCOMPARE(m_g.Settings.AbsentDays, before.AbsentDays);
        QCOMPARE(m_g.Settings.ChurchName, before.ChurchName);
        QCOMPARE(m_g.Settings.ShowBirthdateYear, true);
        QCOMPARE(m_g.DatasetSettings.PeopleUser[2], QStringLiteral("Gifts"));
    }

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
        form.edAbsentDays->setText(absentDays);
        form.edSSLPort->setText(sslPort);
        form.accept();
        QTEST(m_g.Settings.AbsentDays, "days");
        QTEST(m_g.Settings.SSLPort, "port");
    }

    void okTakesOverEveryValue() {
        TSetupForm form(m_g, m_messages);
        form.cbShowChangeButton->setChecked(true);
        form.cbShowBirthdateYear->setChecked(false);
        form.edMailingPrefix->setText(QStringLiteral("The"));
        form.edMediaFolder->SetText(QStringLiteral("/srv/media"));
        form.edChurch[9]->setText(QStringLiteral("https://example.org"));
        form.edUserDate[3]->setText(QStringLiteral("Baptized"));
        form.edInstructorLabel->setText(QStringLiteral("Teacher"));
        form.edSMTPServer->setText(QStringLiteral("smtp.example.org"));
        form.edSMTPPassword->setText(QStringLiteral("n3w"));
        form.cbSSLRequired->setChecked(true);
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
        QCOMPARE(s.SMTPPort, 25); // no control: stays as read
    }
};

QV_TEST_MAIN(TestSetupForm)
#include "tst_setupform.moc"
