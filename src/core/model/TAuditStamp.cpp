/*
 * Fills a row's audit fields through TTable and recognises those fields by name, ignoring case.
 */
#include "core/model/TAuditStamp.h"

#include "core/model/TTable.h"

#include <QDateTime>

void TAuditStamp::Apply(TTable& table, const QString& keyField, int userId) {
    const QDateTime now = QDateTime::currentDateTime();
    // Must run before the key is assigned, or a new row passes for an old one. Both dates share
    // one now, so they start equal.
    if (table[keyField].IsNull()) {
        table[QStringLiteral("ADDEDBY")].SetValue(userId);
        table[QStringLiteral("ADDED")].SetValue(now);
    }
    table[QStringLiteral("CHANGEDBY")].SetValue(userId);
    table[QStringLiteral("CHANGED")].SetValue(now);
}

bool TAuditStamp::IsStampField(const QString& fieldName) {
    static const QStringList stamps{QStringLiteral("ADDED"), QStringLiteral("ADDEDBY"),
                                    QStringLiteral("CHANGED"), QStringLiteral("CHANGEDBY")};
    return stamps.contains(fieldName, Qt::CaseInsensitive);
}
