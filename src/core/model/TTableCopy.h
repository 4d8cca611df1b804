#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TDatabase;

// Copies one table, its layout, version and rows, from one database into another, of the same
// engine or another. A table of that name in the target is replaced. All or nothing in the
// target. The numbers its counting field handed out go with it, so that the target never hands
// out a number the source had already used. rowCopied is told of every row (false stops the
// copy: EQvCancelled).
void CopyTable(TDatabase& from, TDatabase& to, const QString& table,
               const std::function<bool()>& rowCopied = {});

// What a table holds, summed up so that two copies can be compared whatever their engines: the
// number of rows and a checksum of their values that does not depend on the rows' order.
struct TTableSum {
    QString Table;
    qint64 Rows = 0;
    QByteArray Checksum; // hexadecimal
    bool operator==(const TTableSum& other) const { return Rows == other.Rows && Checksum == other.Checksum; }
};
TTableSum SumTable(TDatabase& db, const QString& table);
