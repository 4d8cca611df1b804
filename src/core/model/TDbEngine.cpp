#include "core/model/TDbEngine.h"

QString EQvDbError::Text(const QString& what, const QString& driverText, TDbFailure kind) {
    switch (kind) {
    case TDbFailure::ReadOnly:
        return QStringLiteral("%1: the dataset is read-only; nothing can be changed in it.").arg(what);
    case TDbFailure::Damaged:
    case TDbFailure::NotData:
        return QStringLiteral(
                   "%1: the data file is damaged (%2). Nothing was changed; rebuild the data files "
                   "(File > Rebuild Data Files) or restore a backup.")
            .arg(what, driverText);
    case TDbFailure::DiskFull:
        return QStringLiteral("%1: the disk is full. Nothing was changed.").arg(what);
    case TDbFailure::Locked:
        return QStringLiteral("%1: the data is in use by another program or user and stayed locked. "
                              "Nothing was changed; please try again in a moment.")
            .arg(what);
    case TDbFailure::Other:
        break;
    }
    return what + QStringLiteral(": ") + driverText;
}
