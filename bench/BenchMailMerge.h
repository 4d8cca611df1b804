/*
 * Times two exports of the same people, one after the other, and adds a row to the benchmark table
 * for each. A row is met only when the writer returned exactly peopleCount and the time stayed
 * under the limit, so a quick but incomplete file misses its goal. A negative count is taken as a
 * failure: its reason is printed and the row is still added. One timer serves both exports,
 * restarted between them.
 */
#pragma once

// The mail-merge data file of every person with ten fields, and the contacts file of every
// person, on the dataset given; each against its goal.
#include "BenchTable.h"

#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TTable.h"
#include "people/model/TExportRows.h"
#include "people/model/TMailMergeFile.h"
#include "people/model/TVCardFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

// peopleCount: how many people the dataset has; each file must hold every one of them.
inline void AddMailMergeRows(BenchTable& table, TQVDataset& dataset, const QString& scratchFolder,
                             int peopleCount) {
    QDir().mkpath(scratchFolder);
    try {
        QElapsedTimer t;
        t.start();
        // The clock is already running, so building the row source counts in the figure as well as
        // writing the file.
        TExportRows people(dataset, TExportRows::mPeople);
        const QStringList fields{QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME"),
                                 QStringLiteral("ADDRESS1"), QStringLiteral("ADDRESS2"),
                                 QStringLiteral("CITY"),     QStringLiteral("STATE"),
                                 QStringLiteral("ZIP"),      QStringLiteral("HOMEPHONE"),
                                 QStringLiteral("EMAIL"),    QStringLiteral("BIRTHDATE")};
        QString error;
        const int rows = TMailMergeFile::Write(
            people, fields, QDir(scratchFolder).filePath(QStringLiteral("merge.txt")), &error);
        const double mergeSeconds = t.nsecsElapsed() / 1e9;
        if (rows < 0)
            std::printf("mail merge failed: %s\n", qPrintable(error));
        // After a failure rows is negative, so the row is still shown but cannot equal
        // peopleCount, however short the time was.
        table.Add(QStringLiteral("Mail merge file, %1 people, ten fields").arg(rows), mergeSeconds,
                  QStringLiteral("s"), QStringLiteral("< 3 s"), rows == peopleCount && mergeSeconds < 3);

        t.restart();
        TExportRows contacts(dataset, TExportRows::mPeople);
        QString file;
        const int cards =
            TVCardFile::Write(contacts, scratchFolder, QStringLiteral("Quorvel People"), &file, &error);
        const double cardSeconds = t.nsecsElapsed() / 1e9;
        if (cards < 0)
            std::printf("contacts file failed: %s\n", qPrintable(error));
        table.Add(QStringLiteral("Contacts file (vCard), %1 people").arg(cards), cardSeconds,
                  QStringLiteral("s"), QStringLiteral("< 5 s"), cards == peopleCount && cardSeconds < 5,
                  QStringLiteral("%1 MB").arg(QFileInfo(file).size() / 1048576.0, 0, 'f', 1));
    } catch (const EQvError& e) {
        std::printf("mail merge bench failed: %s\n", qPrintable(e.Message()));
        // A row already added for the first file stays. This extra row is a missed goal, so the
        // table's Print returns 1 even if that first file met its own.
        table.Add(QStringLiteral("Mail merge and contacts files"), 0, QStringLiteral("s"),
                  QStringLiteral("runs"), false);
    }
}
