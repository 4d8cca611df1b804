/*
 * Walks a fixed list of tables, repairing and then optimising each one before going on to the
 * next. An entry is matched to its database by table name: QVFilters belongs to the filters
 * database, the others to the dataset. Both steps report through the same callback, so the
 * percentage starts again at 0 twice for each table.
 */
#include "core/model/TRebuildDataFiles.h"

#include "core/model/TDatabase.h"

const QVector<TRebuildDataFiles::Entry>& TRebuildDataFiles::Entries() {
    static const QVector<Entry> entries = {
        {QStringLiteral("Users"), QStringLiteral("QVUsers")},
        {QStringLiteral("Filters"), QStringLiteral("QVFilters")},
        {QStringLiteral("Codes"), QStringLiteral("QVCodes")},
        {QStringLiteral("Funds"), QStringLiteral("QVCOF")},
        {QStringLiteral("Households"), QStringLiteral("QVHouse")},
        {QStringLiteral("People"), QStringLiteral("QVPeople")},
        {QStringLiteral("Small Groups"), QStringLiteral("QVCells")},
        {QStringLiteral("Small Group Members"), QStringLiteral("QVCelMem")},
        {QStringLiteral("Small Group Meetings"), QStringLiteral("QVCelMet")},
        {QStringLiteral("Small Group Attendance"), QStringLiteral("QVCelAtt")},
        {QStringLiteral("Visitations"), QStringLiteral("QVVisits")},
        {QStringLiteral("Activities"), QStringLiteral("QVGroups")},
        {QStringLiteral("Activity Members"), QStringLiteral("QVGrpMem")},
        {QStringLiteral("Meetings"), QStringLiteral("QVMeet")},
        {QStringLiteral("Meeting Attendance"), QStringLiteral("QVAttend")},
        {QStringLiteral("Contributions"), QStringLiteral("QVCON")},
        {QStringLiteral("Posted Contributions"), QStringLiteral("QVCOP")},
        {QStringLiteral("Library"), QStringLiteral("QVLibrry")},
        {QStringLiteral("Equipping"), QStringLiteral("QVEquip")},
        {QStringLiteral("Equipping Sessions"), QStringLiteral("QVEquSes")},
        {QStringLiteral("Equipping Attendees"), QStringLiteral("QVEquPeo")},
    };
    return entries;
}

void TRebuildDataFiles::Run(const TProgress& progress) {
    const QVector<Entry>& entries = Entries();
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const bool filters = e.Table == QLatin1String("QVFilters");
        // Must come before the line below, which dereferences the pointer.
        if (filters && !m_filters)
            continue;
        TDatabase& db = filters ? *m_filters : m_dataset;
        // The file is compacted once, after the last of its tables.
        bool lastOfFile = true;
        // A later entry in the same database means this one is not the last. With both databases,
        // Users (0) finds Codes (2) after it and does not compact; QVFilters (1) finds no other
        // entry of its own and compacts its file, and QVEquPeo at the end compacts the dataset.
        // Without the filters database its pointer is null and matches nothing.
        for (int j = i + 1; j < entries.size(); ++j)
            if ((entries[j].Table == QLatin1String("QVFilters") ? m_filters : &m_dataset) == &db)
                lastOfFile = false;
        const QString rebuilding = QStringLiteral("Rebuilding ") + e.Label + QStringLiteral("...");
        if (progress)
            progress(rebuilding, 0);
        // The callback is tested inside the lambda too, because calling an empty std::function
        // throws.
        db.RepairTable(e.Table, [&](int p) {
            if (progress)
                progress(rebuilding, p);
        });
        const QString optimizing = QStringLiteral("Optimizing ") + e.Table + QStringLiteral("...");
        if (progress)
            progress(optimizing, 0);
        db.OptimizeTable(e.Table, lastOfFile, [&](int p) {
            if (progress)
                progress(optimizing, p);
        });
    }
}
