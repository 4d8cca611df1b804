#pragma once

#include "core/model/TTableCopy.h"

#include <QStringList>
#include <QVector>
#include <functional>

class TDatabase;

// Moves a congregation between two databases, of the same engine or another (a dataset in a
// file and one on a server): "Copy Dataset to Server..." and "Copy Dataset from Server...", and
// the backup of a dataset on a server. Every table is copied in one transaction on the target,
// read from the source as of one moment; before the target's transaction commits, each table's
// row count and checksum there are compared with the source's, and a difference undoes the whole
// copy. The source is only read.
class TDatasetCopy {
public:
    using TProgress = std::function<bool(int percent)>; // false stops the copy (EQvCancelled)

    // The source's tables that the target holds already (the copy would replace them).
    static QStringList TablesInTarget(TDatabase& from, TDatabase& to);
    // Throws EQvError (the target then as it was); returns what each table holds, compared.
    static QVector<TTableSum> Copy(TDatabase& from, TDatabase& to, const TProgress& progress = {});
};
