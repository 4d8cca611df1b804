#pragma once

#include <QString>

class TTable;

// The audit stamp of tables that record who made and who last changed a row: a row whose
// key is still empty is new and gets ADDED/ADDEDBY; every post sets CHANGED/CHANGEDBY. The
// user is the one logged in when the row is posted.
class TAuditStamp {
public:
    static void Apply(TTable& table, const QString& keyField, int userId);
    // ADDED, ADDEDBY, CHANGED or CHANGEDBY.
    static bool IsStampField(const QString& fieldName);
};
