/*
 * Words an engine's failure for the user and supplies two things the engines share: the
 * case-ignoring clause for a field type and the refusal of a statement that does more than read.
 * The EQvDbError constructor passes its arguments through Text to form the base message, so
 * Reworded runs the same switch again with new opening words.
 */
#include "core/model/TDbEngine.h"

#include "core/model/TCollation.h"

#include <QCoreApplication>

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
    case TDbFailure::Login:
        return QStringLiteral("%1: the server refused the login (%2). Check the user name and password.")
            .arg(what, driverText);
    case TDbFailure::Lost:
        return QStringLiteral("%1: the connection to the database server was lost (%2). Nothing was "
                              "changed; what is on the screen is kept, and can be saved again.")
            .arg(what, driverText);
    // No advice fits this kind, so it leaves the switch for the plain form: "Save" with the driver
    // text "no such column" reads "Save: no such column".
    case TDbFailure::Other:
        break;
    }
    return what + QStringLiteral(": ") + driverText;
}

QString TDbEngine::NoCaseFor(TFieldType type) const {
    return TCollation::ClauseFor(type);
}

// Only builds the error; the caller has to throw it. Translations must be filed under the context
// TDatabase.
EQvError TDbEngine::ReadOnlyRefusal(const QString& why) {
    return EQvError(QCoreApplication::translate("TDatabase",
                                                "The SQL statement was not run: %1. Only a single query "
                                                "that reads data is allowed here; nothing was changed.")
                        .arg(why));
}
