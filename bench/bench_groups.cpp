// Small groups and activities on the large congregation: "Add Many" putting 10,000 people a
// filter chose into an activity, a new meeting of a 200-member group with its attendance, and
// the group list with every group's members written to PDF beside a plain list of as many
// pages through the same report engine.
#include "BenchLarge.h"
#include "BenchTable.h"

#include "../tests/common/QvSampleReport.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "core/model/TTableFilter.h"
#include "groups/model/TActivitiesData.h"
#include "groups/model/TCellMeetingData.h"
#include "groups/model/TSmallGroupData.h"
#include "groups/model/TdmCells.h"
#include "groups/ui/TSmallGroupListForm.h"
#include "shared/model/ReportFormats.h"

#include <QApplication>
#include <QCheckBox>

using bench::ms;

namespace {

int scalar(TDatabase& db, const QString& sql, const QVariantList& params = {}) {
    return db.ScalarQuery(sql, params).toInt();
}

// Pages per second of generating a report and writing it as PDF; 0 when either fails.
template <typename R> double pdfPagesPerSecond(R& report, const QString& file, int* pages) {
    ReportDocument doc;
    QElapsedTimer t;
    t.start();
    if (!report.Generate(doc))
        return 0;
    QString error;
    if (!ReportFormats::ByExtension(QStringLiteral("pdf"))->Write(doc, file, &error)) {
        std::printf("PDF failed: %s\n", qPrintable(error));
        return 0;
    }
    *pages = doc.PageCount();
    return doc.PageCount() / (t.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    QDir().mkpath(home.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toUtf8());
    QApplication app(argc, argv);
    // "--dataset <folder>" measures a large dataset made before (by qvgen --size large).
    const QStringList args = QCoreApplication::arguments();
    QTemporaryDir dir;
    const QString folder = bench::LargeFolder(args, dir);
    if (folder.isEmpty())
        return 2;

    TQVGlobals g;
    TRecordedMessages messages;
    bench::LoadProgramValues(g, messages, home, folder);
    g.CurrentUserId = 1;
    TdmDatabase db;
    TQVDataset dataset(g, messages, db);
    if (!bench::OpenDataset(dataset, messages))
        return 2;
    const int people = scalar(db, QStringLiteral("SELECT count(*) FROM QVPeople"));
    const int groups = scalar(db, QStringLiteral("SELECT count(*) FROM QVCells"));
    std::printf("%d people, %d small groups, %d memberships\n", people, groups,
                scalar(db, QStringLiteral("SELECT count(*) FROM QVCelMem")));
    BenchTable table;

    // 1. "Add Many": the filter the user built (10,000 people by number) applied to the people
    // the activity chooses from, then everyone who is not a member yet added.
    try {
        const int first = scalar(db, QStringLiteral("SELECT min(MEMBERID) FROM QVPeople"));
        auto addMany = [&](const QString& name) {
            db.ExecQuery(QStringLiteral("INSERT INTO QVGroups (DESCR) VALUES (?)"), {name});
            TActivitiesData data(dataset);
            auto activities = data.NewActivitiesTable();
            activities->Open();
            data.Open(*activities);
            activities->Locate(QStringLiteral("DESCR"), {name});
            data.ApplyMemberRange(true);
            TTableFilter f;
            f.Root = TFilterNode::MakeGroup(
                TFilterNode::And,
                {TFilterNode::MakeCondition(QStringLiteral("MEMBERID"), TFilterOperator::Between,
                                            {first, first + 9999})});
            QElapsedTimer t;
            t.start();
            data.Candidates().SetFilter(f);
            const int added = data.AddMany(g.CurrentUserId);
            data.ApplyMemberRange(true);
            return std::make_pair(ms(t), added);
        };
        const auto [addMs, added] = addMany(QStringLiteral("Bench Welcome Team"));
        std::printf("Add Many added %d people\n", added);
        // One transaction: when the last row cannot be stored, none of them is.
        db.ExecQuery(QStringLiteral("CREATE TEMP TRIGGER bench_fail BEFORE INSERT ON QVGrpMem WHEN "
                                    "NEW.MEMBERID = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(first + 9999));
        bool refused = false;
        try {
            addMany(QStringLiteral("Bench Refused"));
        } catch (const EQvError&) {
            refused = true;
        }
        db.ExecQuery(QStringLiteral("DROP TRIGGER bench_fail"));
        const int leftOver = scalar(db, QStringLiteral("SELECT count(*) FROM QVGrpMem M JOIN QVGroups G ON "
                                                       "G.ACTID = M.ACTID WHERE G.DESCR = 'Bench Refused'"));
        const bool sound = added == 10000 && refused && leftOver == 0;
        if (!sound)
            std::printf("Add Many: %d added, refused %d, %d left after a refusal\n", added, int(refused),
                        leftOver);
        table.Add(QStringLiteral("Add Many: 10,000 filtered people, one transaction"), addMs,
                  QStringLiteral("ms"), QStringLiteral("< 3000 ms"), sound && addMs < 3000);
    } catch (const EQvError& e) {
        std::printf("Add Many failed: %s\n", qPrintable(e.Message()));
        table.Add(QStringLiteral("Add Many: 10,000 filtered people, one transaction"), 0,
                  QStringLiteral("ms"), QStringLiteral("< 3000 ms"), false);
    }

    // 2. A new meeting of a group with 200 members, as the manager stores it from the meeting
    // dialog and then shows it with its attendance.
    try {
        const auto& cells = dataset.Require<TdmCells>();
        db.ExecQuery(QStringLiteral("INSERT INTO QVCells (NAME, ACTIVE) VALUES ('Bench Big Group', 1)"));
        const int cell = scalar(db, QStringLiteral("SELECT max(CELLID) FROM QVCells"));
        db.ExecQuery(QStringLiteral("INSERT INTO QVCelMem (CELLID, MEMBERID, ACTIVE) "
                                    "SELECT ?, MEMBERID, 1 FROM QVPeople ORDER BY MEMBERID DESC LIMIT 200"),
                     {cell});
        TSmallGroupData data(dataset);
        auto groupsTable = data.NewGroupsTable();
        groupsTable->Open();
        data.Open(*groupsTable);
        groupsTable->Locate(QStringLiteral("CELLID"), {cell});
        data.ApplyRanges(true);
        TCellMeetingData meeting(cells);
        meeting.NewMeeting(cell);
        QElapsedTimer t;
        t.start();
        const qint64 id = meeting.Save(true);
        data.MeetingSaved(id);
        const double meetingMs = ms(t);
        const int rows = scalar(db, QStringLiteral("SELECT count(*) FROM QVCelAtt WHERE MEETID = ?"), {id});
        const bool shown = data.Attendance().RecordCount() == 200;
        if (rows != 200 || !shown)
            std::printf("new meeting: %d attendance rows stored, %d shown\n", rows,
                        data.Attendance().RecordCount());
        table.Add(QStringLiteral("new meeting of a 200-member group with attendance"), meetingMs,
                  QStringLiteral("ms"), QStringLiteral("< 200 ms"), rows == 200 && shown && meetingMs < 200);
    } catch (const EQvError& e) {
        std::printf("new meeting failed: %s\n", qPrintable(e.Message()));
        table.Add(QStringLiteral("new meeting of a 200-member group with attendance"), 0,
                  QStringLiteral("ms"), QStringLiteral("< 200 ms"), false);
    }

    // 3. The group list with members of every group to PDF, beside the plain list of as many pages
    // (about 50 rows a page) through the same engine: three times each, in turn, the medians.
    {
        int listPages = 0;
        int plainPages = 0;
        TReportSetup setup;
        const auto groupList = [&] {
            TSmallGroupListForm form(g, messages, dataset, nullptr);
            form.findChild<QCheckBox*>(QStringLiteral("cbIncludeMembers"))->setChecked(true);
            form.findChild<QCheckBox*>(QStringLiteral("cbIncludeInactive"))->setChecked(true);
            form.PrepareReport();
            form.GroupList().EngineOptions.ShowStatus = false;
            return pdfPagesPerSecond(form.GroupList(), home.filePath(QStringLiteral("groups.pdf")),
                                     &listPages);
        };
        const auto plainList = [&] {
            qvtest::SampleListReport plain(setup, qMax(1, listPages) * 50);
            return pdfPagesPerSecond(plain, home.filePath(QStringLiteral("plain.pdf")), &plainPages);
        };
        const bench::TCompared rates = bench::alternate(3, groupList, plainList);
        std::printf("group list with members: %d pages; plain list: %d pages\n", listPages, plainPages);
        table.Add(QStringLiteral("group list with members to PDF (all groups)"), rates.Program,
                  QStringLiteral("pages/s"), QStringLiteral("> %1 pages/s").arg(rates.Raw / 2, 0, 'f', 1),
                  listPages > 0 && rates.Raw > 0 && rates.Program >= rates.Raw / 2,
                  QStringLiteral("plain list %1 pages/s").arg(rates.Raw, 0, 'f', 1));
    }
    dataset.CloseDataset();
    return table.Print();
}
