#pragma once

#include "core/model/TTableFilter.h"

#include <QString>
#include <QVariantList>

class TDatabase;
class TFilterControl;
class TTable;

// The operations every window and report dialog with a filter uses. The saved filters live in
// the database the saved-filters module opened; a null database means there are none.

// Binds the editor to the table: dates in the filter text as yyyy-mm-dd, one item per visible field.
void BindFilterControl(TFilterControl& control, TTable* table);
// One item per visible field of the bound table, in field order: its display label as the
// caption; a lookup field offers its key field with a list of the lookup table's rows.
void BuildFilterItems(TFilterControl& control);
// Removes the first item with the caption, ignoring case.
void RemoveFilterItem(TFilterControl& control, const QString& caption);
// The household fields a people table shows are not offered: people windows filter people.
void RemoveHouseholdItems(TFilterControl& control);
// Loads the criteria saved under the name. Returns what could not be loaded (a condition on a
// field that is gone, an unknown operator, a value that does not fit, text that is no saved
// filter at all), empty when everything loaded. The editor then holds what did load, for the
// user to see and correct; nothing is applied and nothing is written back by this.
QString LoadFilterControl(TDatabase* filters, const QString& name, TFilterControl& control);
// Saves the criteria under the name (the empty criteria too). Throws EQvError.
void SaveFilterControl(TDatabase* filters, const QString& name, const TFilterControl& control);

// The condition for a report's own query on the table's fields: field names are checked and
// the columns prefixed with alias (when given); values are appended to params. "1" when empty.
// Throws EQvError for a field the table does not have.
QString FilterSql(const TTableFilter& filter, const TTable& table, const QString& alias,
                  QVariantList& params);
