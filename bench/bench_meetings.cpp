// Meeting Manager benchmark: on the large congregation an activity of 2,000 members with a
// year of weekly meetings is made; the recount of a meeting's counts is timed through the
// meetings model alone; then attendance is taken in the real window (Add Members on a new
// meeting, presence toggled row after row) and the meeting report with its absentees is written
// to PDF (offscreen when there is no display).
#include "BenchLarge.h"
#include "BenchTable.h"

#include "app/QVManagers.h"
#include "core/model/TBulkInsert.h"
#include "core/model/TTable.h"
#include "core/ui/TMainForm.h"
#include "meetings/model/TMeetingAttendance.h"
#include "meetings/model/TdmMeetings.h"
#include "meetings/ui/TMeetingManager.h"
#include "shared/model/ReportPdfExporter.h"
#include "shared/model/TTSReport.h"
#include "shared/model/TdmFilters.h"

#include "core/model/TQuery.h"
#include <QApplication>
#include <QRandomGenerator>

using bench::ms;

namespace {

constexpr int Members = 2000;
constexpr int Weeks = 52;

// The activity, its members and a year of weekly meetings with every member's row, written in
// bulk as the window's rules would write them. Returns the activity's ACTID.
int makeActivity(TDatabase& db, int userId, const QDate& lastSunday) {
    QVector<int> people;
    {
        auto q = db.OpenQuery(QStringLiteral("SELECT MEMBERID FROM QVPeople ORDER BY MEMBERID LIMIT ?"),
                              {Members});
        while (q->next())
            people << q->value(0).toInt();
    }
    const QDateTime now = QDateTime::currentDateTime();
    TTransaction tx(db);
    db.ExecQuery(
        QStringLiteral("INSERT INTO QVGroups (DESCR, CATEGORY, ADDED, ADDEDBY) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("Benchmark Worship"), QStringLiteral("Worship"), now.toString(Qt::ISODate), userId});
    const int actId = db.ScalarQuery(QStringLiteral("SELECT MAX(ACTID) FROM QVGroups")).toInt();
    TBulkInsert members(db, QStringLiteral("QVGrpMem"), {"MEMBERID", "ACTID", "ACTIVE", "ADDED", "ADDEDBY"});
    for (int p : people)
        members.Add({p, actId, true, now, userId});
    members.Finish();
    QRandomGenerator random(20240310);
    TBulkInsert attendance(
        db, QStringLiteral("QVAttend"),
        {"MEETID", "MEETDATE", "ACTID", "PERSONID", "PRESENT", "VISITOR", "ADDED", "ADDEDBY"}, true);
    for (int w = Weeks; w >= 1; --w) {
        const QDate date = lastSunday.addDays(-7 * w);
        db.ExecQuery(
            QStringLiteral(
                "INSERT INTO QVMeet (MEETDATE, DESCR, ACTID, ADDED, ADDEDBY) VALUES (?, ?, ?, ?, ?)"),
            {date.toString(Qt::ISODate), QStringLiteral("Sunday Worship"), actId, now.toString(Qt::ISODate),
             userId});
        const int meetId = db.ScalarQuery(QStringLiteral("SELECT MAX(MEETID) FROM QVMeet")).toInt();
        for (int p : people)
            attendance.Add({meetId, date, actId, p, random.bounded(100) < 70, false, now, userId});
        for (int v = 0; v < 5; ++v)
            attendance.Add({meetId, date, actId, people[random.bounded(Members)], true, true, now, userId});
        const TMeetingCounts c = TMeetingAttendance::Count(db, meetId);
        db.ExecQuery(QStringLiteral("UPDATE QVMeet SET VISITORS = ?, TOTAL = ? WHERE MEETID = ?"),
                     {c.Visitors, c.Total(), meetId});
    }
    attendance.Finish();
    tx.Commit();
    return actId;
}

// The recount alone, as the meetings model does it for any window: a meeting of its own with
// every member's row, being changed; presence toggled row after row, each change followed by
// the recount. The slowest recount, or -1 when a count came out wrong; the meeting and its rows
// are deleted again, so that the window's measures find the data as it was made.
double slowestRecount(const TdmMeetings& module, int actId, const QDate& date, int toggles) {
    TDatabase& db = module.Database();
    auto meetings = module.NewMeetingsTable();
    meetings->Open();
    meetings->Insert();
    (*meetings)[QStringLiteral("MEETDATE")].SetValue(date);
    (*meetings)[QStringLiteral("DESCR")].SetValue(QStringLiteral("Recount"));
    (*meetings)[QStringLiteral("ACTID")].SetValue(actId);
    meetings->Post();
    const TMeetingKey key = TMeetingKey::From(*meetings);
    auto rows = module.NewAttendanceTable();
    rows->SetIndexName(QStringLiteral("MEETID"));
    rows->Open();
    TMeetingAttendance::AddMembers(*rows, key, true);
    rows->SetRange({key.MeetId}, {key.MeetId});
    meetings->Edit();
    TMeetingAttendance::Recount(*meetings);
    double slowest = 0;
    bool counted = rows->RecordCount() == Members;
    QElapsedTimer t;
    for (int i = 0; i < toggles && counted; ++i, rows->Next()) {
        const int before = (*meetings)[QStringLiteral("TOTAL")].AsInteger();
        rows->Edit();
        TField& present = (*rows)[QStringLiteral("PRESENT")];
        present.SetValue(!present.AsBoolean());
        rows->Post();
        t.restart();
        const bool changed = TMeetingAttendance::Recount(*meetings);
        slowest = std::max(slowest, ms(t));
        counted = changed && (*meetings)[QStringLiteral("TOTAL")].AsInteger() == before - 1;
    }
    meetings->Cancel();
    TTransaction tx(db);
    TMeetingAttendance::DeleteMeetingRows(db, key.MeetId);
    db.ExecQuery(QStringLiteral("DELETE FROM QVMeet WHERE MEETID = ?"), {key.MeetId});
    tx.Commit();
    return counted ? slowest : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    QApplication app(argc, argv);
    // "--dataset <folder>" measures a copy of a large dataset made before (by qvgen --size
    // large); the benchmark's activity is added to the copy.
    const QStringList args = QCoreApplication::arguments();
    QTemporaryDir dir;
    const QString folder = bench::LargeFolder(args, dir);
    if (folder.isEmpty())
        return 2;

    TQVGlobals g;
    TRecordedMessages messages;
    bench::LoadProgramValues(g, messages, home, folder);
    TdmDatabase db;
    TQVDataset dataset(g, messages, db);
    if (!bench::OpenDataset(dataset, messages))
        return 2;
    BenchTable table;
    const QDate lastSunday = QDate::currentDate();
    const QDate sunday = lastSunday.addDays(-(lastSunday.dayOfWeek() % 7));
    QElapsedTimer t;
    t.start();
    int actId = 0;
    try {
        actId = makeActivity(db, g.CurrentUserId, sunday);
    } catch (const EQvError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 2;
    }
    std::printf("activity of %d members with %d weekly meetings made in %.0f ms\n", Members, Weeks, ms(t));
    const int toggles = 200;
    double recount = -1;
    try {
        recount = slowestRecount(dataset.Require<TdmMeetings>(), actId, sunday.addDays(7), toggles);
    } catch (const EQvError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    }

    TdmFilters filters(g);
    TMainForm main(g, messages, dataset, db);
    main.SetManagerKinds(ManagerKinds());
    main.FiltersDatabase = [&]() { return &filters.Database(); };
    auto* manager = qobject_cast<TMeetingManager*>(main.OpenManager(TManagerCode::Meetings));
    if (!manager) {
        std::fprintf(stderr, "The Meeting Manager did not open: %s\n",
                     qPrintable(messages.Errors.join(QLatin1Char(' '))));
        return 2;
    }
    QApplication::processEvents();

    // Today's meeting, typed in as a user does, then Add Members.
    manager->Insert();
    TTable& meetings = *manager->MainDataSet();
    meetings[QStringLiteral("MEETDATE")].SetValue(sunday);
    meetings[QStringLiteral("DESCR")].SetValue(QStringLiteral("Sunday Worship"));
    meetings[QStringLiteral("ACTID")].SetValue(actId);
    t.restart();
    manager->AddMembersClick();
    QApplication::processEvents();
    const double addMembers = ms(t);
    const int added = manager->Regular().RecordCount();
    table.AtMost(QStringLiteral("Add Members, %1 members (%2 rows added)").arg(Members).arg(added),
                 addMembers, QStringLiteral("ms"), added == Members ? 500 : 0);

    // Presence toggled with Space, row after row, each followed by the recount.
    double slowest = 0, total = 0;
    int slowestToggle = 0;
    manager->Regular().First();
    bool counted = true;
    for (int i = 0; i < toggles; ++i) {
        const int before = meetings[QStringLiteral("TOTAL")].AsInteger();
        t.restart();
        manager->TogglePresent();
        const double one = ms(t);
        counted = counted && meetings[QStringLiteral("TOTAL")].AsInteger() == before - 1;
        if (one > slowest) {
            slowest = one;
            slowestToggle = i + 1;
        }
        total += one;
        manager->Regular().Next();
        QApplication::processEvents();
    }
    table.AtMost(QStringLiteral("Toggle (saved) and recount, slowest of %1 (toggle %2; mean %3 ms)")
                     .arg(toggles)
                     .arg(slowestToggle)
                     .arg(total / toggles, 0, 'f', 2),
                 slowest, QStringLiteral("ms"), counted ? 20 : 0);
    // A count that came out wrong fails the goal whatever the time.
    table.Add(QStringLiteral("Recount of %1 rows, slowest of %2 (model)").arg(Members).arg(toggles), recount,
              QStringLiteral("ms"), QStringLiteral("< 20 ms"), recount >= 0 && recount < 20);
    manager->bbPostClick();

    // The meeting report of the year's last meeting (a year of attendance behind it) to PDF.
    if (!meetings.Locate(QStringLiteral("ACTID;MEETDATE"), {actId, sunday.addDays(-7)})) {
        std::fprintf(stderr, "The last generated meeting is missing.\n");
        return 2;
    }
    t.restart();
    auto report = manager->MakeReport(TMeetingManager::MeetingReport);
    ReportDocument doc;
    const bool generated = report->Generate(doc);
    const double generateMs = ms(t);
    QString error;
    const bool written = ReportPdfExporter::Write(doc, dir.filePath(QStringLiteral("meeting.pdf")), &error);
    const double pdfMs = ms(t);
    table.AtMost(QStringLiteral("Meeting report to PDF, %1 pages (generating %2 ms)")
                     .arg(doc.Pages.size())
                     .arg(generateMs, 0, 'f', 0),
                 pdfMs / 1000, QStringLiteral("s"), generated && written && doc.Pages.size() > 3 ? 5 : 0);
    if (!written)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    t.restart();
    auto checklist = manager->MakeReport(TMeetingManager::Checklist);
    ReportDocument sheet;
    const bool sheetMade = checklist->Generate(sheet);
    table.AtMost(QStringLiteral("Checklist of %1 members, %2 pages").arg(Members).arg(sheet.Pages.size()),
                 ms(t), QStringLiteral("ms"), sheetMade ? 5000 : 0);

    main.RememberManagers();
    const int rc = table.Print();
    return rc;
}
