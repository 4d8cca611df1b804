#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "people/model/TdmPeople.h"
#include "people/ui/TEmailListForm.h"
#include "shared/model/ReportFontMetrics.h"
#include "shared/model/ReportFormats.h"
#include "shared/model/TFilterControl.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TFilterEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

// The E-mail List: who is on it and in what order, its formats and columns, and its window.
class TestEmailList : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;

    void addPerson(const QString& last, const QString& first, const QString& email, int family = 0) {
        m_p->Database->ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, EMAIL, "
                                                "FAMILYID) VALUES (?, ?, ?, ?, ?)"),
                                 {last, first, TdmPeople::ComposeFullName(last, first), email, family});
    }
    // Many people, every third without an address.
    void addMany(int count) {
        for (int i = 0; i < count; ++i)
            addPerson(QStringLiteral("Person%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Pat"),
                      i % 3 == 2 ? QString() : QStringLiteral("p%1@example.org").arg(i));
    }
    // The full names on each page, in order, with the x of each.
    struct TLine {
        QString Name, Email;
        double NameX = 0, EmailX = 0;
    };
    static QVector<QVector<TLine>> lines(const ReportDocument& doc) {
        QVector<QVector<TLine>> pages;
        for (const ReportPage& page : doc.Pages) {
            QVector<TLine> out;
            for (const ReportItem& it : page.Items) {
                if (it.kind != ReportItem::Text)
                    continue;
                // Names at the left, addresses at the right; the footer's page number is no name.
                if (it.align == ReportAlign::Right && it.text.contains(QLatin1Char('@')) && !out.isEmpty()) {
                    out.last().Email = it.text;
                    out.last().EmailX = it.x;
                } else if (it.align == ReportAlign::Left && !it.text.startsWith(QStringLiteral("Page "))) {
                    out << TLine{it.text, QString(), it.x, 0};
                }
            }
            pages << out;
        }
        return pages;
    }
    // A click on the box or circle of a check box or radio button, where a user aims.
    static void clickBox(QAbstractButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->height() / 2, b->height() / 2));
    }
    static QStringList texts(const ReportPage& page) {
        QStringList out;
        for (const ReportItem& it : page.Items)
            if (it.kind == ReportItem::Text)
                out << it.text;
        return out;
    }

private Q_SLOTS:
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_p->Globals.Settings.ChurchName = QStringLiteral("Hillside Chapel");
    }
    void cleanup() { m_w.reset(); }

    // People without an address are left out; the order is last name, household, first name;
    // the titles stand on the first page only, the footer on every page.
    void whoAndInWhatOrder() {
        addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"), QStringLiteral("ana@example.org"), 2);
        addPerson(QStringLiteral("Brandt"), QStringLiteral("Olivia"), QString());
        addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ben"), QStringLiteral("ben@example.org"), 1);
        addPerson(QStringLiteral("Adams"), QStringLiteral("Zoë"), QStringLiteral("zoe@example.org"));
        TEmailListForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database());
        form.PrepareReport();
        ReportDocument doc;
        QVERIFY(form.EmailListReport().Generate(doc));
        QCOMPARE(doc.PageCount(), 1);
        QStringList names;
        const QVector<QVector<TLine>> pages = lines(doc);
        for (const TLine& l : pages.first())
            names << l.Name + QLatin1Char('|') + l.Email;
        QCOMPARE(names, (QStringList{QString::fromUtf8("Adams, Zoë|zoe@example.org"),
                                     "Ruiz, Ben|ben@example.org", "Ruiz, Ana|ana@example.org"}));
        const QStringList page = texts(doc.Pages.first());
        QCOMPARE(page.mid(0, 2), (QStringList{"Hillside Chapel", "E-mail List"}));
        QVERIFY(page.contains(QStringLiteral("Page 1")));
    }

    void formats_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("twoColumns");
        QTest::addColumn<int>("columns");
        QTest::newRow("portrait, two columns") << int(TEmailListReport::Portrait) << true << 2;
        QTest::newRow("portrait, one column") << int(TEmailListReport::Portrait) << false << 1;
        // Whatever the box showed before, a half page has one column.
        QTest::newRow("landscape half page") << int(TEmailListReport::LandscapeHalfPage) << true << 1;
    }
    void formats() {
        QFETCH(int, format);
        QFETCH(bool, twoColumns);
        QFETCH(int, columns);
        addMany(450); // 300 with an address: three pages or more in every format
        TEmailListForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, nullptr);
        qvtest::Part<QButtonGroup>(form, "rgFormat")->button(format)->setChecked(true);
        qvtest::Part<QCheckBox>(form, "cbTwoColumns")->setChecked(twoColumns);
        form.PrepareReport();
        ReportDocument doc;
        QVERIFY(form.EmailListReport().Generate(doc));
        QCOMPARE(doc.Landscape, format == TEmailListReport::LandscapeHalfPage);
        const QVector<QVector<TLine>> pages = lines(doc);
        QVERIFY(pages.size() >= 2);
        int total = 0;
        for (int p = 0; p < pages.size(); ++p) {
            QSet<double> xs;
            for (const TLine& l : pages[p]) {
                xs.insert(l.NameX);
                QVERIFY(!l.Email.isEmpty());
                QVERIFY(l.EmailX > l.NameX);
                if (format == TEmailListReport::LandscapeHalfPage)
                    QVERIFY(l.EmailX <= doc.PageWidth / 2 + 0.01);
            }
            // Every full page is filled through all its columns before the next one starts.
            if (p < pages.size() - 1)
                QCOMPARE(xs.size(), columns);
            total += pages[p].size();
            // The titles only on the first page; later pages start higher up.
            QCOMPARE(texts(doc.Pages[p]).contains(QStringLiteral("E-mail List")), p == 0);
        }
        QCOMPARE(total, 300);
        QVERIFY(pages[1].first().Name > pages[0].last().Name);
        // Without the titles a later page holds more lines than the first.
        QVERIFY(pages.size() >= 3);
        QVERIFY(pages[1].size() > pages[0].size());
    }

    // A name too long for the room beside its address is shortened rather than printed over it.
    void longNamesAreShortened() {
        addPerson(QStringLiteral("Featherstonehaugh-Cholmondeley"), QStringLiteral("Bartholomew Alexander"),
                  QStringLiteral("b.featherstonehaugh@letterbox.example"));
        addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"), QStringLiteral("ana@example.org"));
        TEmailListForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, nullptr);
        form.PrepareReport();
        ReportDocument doc;
        QVERIFY(form.EmailListReport().Generate(doc));
        const ReportPage& page = doc.Pages.first();
        QStringList names;
        for (int i = 0; i + 1 < page.Items.size(); ++i) {
            const ReportItem& name = page.Items[i];
            const ReportItem& email = page.Items[i + 1];
            if (name.align != ReportAlign::Left || email.align != ReportAlign::Right ||
                !email.text.contains(QLatin1Char('@')))
                continue;
            names << name.text;
            const double nameEnd = name.x + ReportFontMetrics(doc.Fonts[name.font]).Width(name.text);
            const double emailStart = email.x - ReportFontMetrics(doc.Fonts[email.font]).Width(email.text);
            QVERIFY2(nameEnd < emailStart, qPrintable(name.text));
        }
        QCOMPARE(names.size(), 2);
        QVERIFY(names[0].startsWith(QStringLiteral("Feather")) && names[0].endsWith(QChar(0x2026)));
        QCOMPARE(names[1], QStringLiteral("Ruiz, Ana"));
    }

    // The window: Landscape clears and locks "Two Columns", Portrait unlocks it without
    // ticking it; the filter is kept as "EmailList" and narrows the list.
    void window() {
        addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"), QStringLiteral("ana@example.org"));
        addPerson(QStringLiteral("Cole"), QStringLiteral("Ben"), QStringLiteral("ben@example.org"));
        {
            TEmailListForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database());
            form.show();
            QCOMPARE(form.windowTitle(), QStringLiteral("Email List"));
            QVERIFY(qvtest::Part<QRadioButton>(form, "rbPortrait")->isChecked() &&
                    qvtest::Part<QCheckBox>(form, "cbTwoColumns")->isChecked() &&
                    qvtest::Part<QCheckBox>(form, "cbTwoColumns")->isEnabled());
            clickBox(qvtest::Part<QRadioButton>(form, "rbLandscape"));
            QVERIFY(!qvtest::Part<QCheckBox>(form, "cbTwoColumns")->isChecked() &&
                    !qvtest::Part<QCheckBox>(form, "cbTwoColumns")->isEnabled());
            clickBox(qvtest::Part<QRadioButton>(form, "rbPortrait"));
            QVERIFY(!qvtest::Part<QCheckBox>(form, "cbTwoColumns")->isChecked() &&
                    qvtest::Part<QCheckBox>(form, "cbTwoColumns")->isEnabled());
            clickBox(qvtest::Part<QCheckBox>(form, "cbTwoColumns"));
            QVERIFY(qvtest::Part<QCheckBox>(form, "cbTwoColumns")->isChecked());

            TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
            root.Children << TFilterNode::MakeCondition(QStringLiteral("FIRSTNAME"), TFilterOperator::Equal,
                                                        {QStringLiteral("Ben")});
            qvtest::Part<TFilterEditor>(form, "FilterControl")->Control()->SetCriteria(root);
            form.PrepareReport();
            ReportDocument doc;
            QVERIFY(form.EmailListReport().Generate(doc));
            const QVector<QVector<TLine>> pages = lines(doc);
            QCOMPARE(pages.first().size(), 1);
            QCOMPARE(pages.first().first().Name, QStringLiteral("Cole, Ben"));
        }
        TEmailListForm again(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database());
        QVERIFY(qvtest::Part<TFilterEditor>(again, "FilterControl")
                    ->Control()
                    ->FilterText()
                    .contains(QStringLiteral("Ben")));
        QVERIFY(!TdmFilters::LoadFilter(m_w->Filters->Database(), QStringLiteral("EmailList")).isEmpty());
    }
};

QV_TEST_MAIN(TestEmailList)
#include "tst_emaillist.moc"
