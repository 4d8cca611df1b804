#pragma once

#include <QString>

class TDatabase;

// Copies one table, its layout, version and rows, from one database file into another.
// A table of that name in the target is replaced. All or nothing in the target.
void CopyTable(TDatabase& from, TDatabase& to, const QString& table);
