#pragma once

#include "people/model/TExportRows.h"

#include <QString>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QGroupBox;
class QPushButton;
class TDatabase;
class TFilterEditor;
class TReportFilterBox;
class TTSFilterDialog;
class TUserMessages;

// The filters of an export window (mail merge, contacts): the filter of the rows it writes,
// kept as rowsFilter, and for households the optional filter of their people ("Enable" and
// "Setup"), kept as peopleFilter. The people box is hidden when the rows are people.
struct TExportFilters {
    TReportFilterBox* Rows;
    TFilterEditor* RowsEditor;
    QGroupBox* PeopleGroup;
    QCheckBox* Enable;
    QPushButton* Setup;
    TTSFilterDialog* PeopleDialog;

    static TExportFilters Add(QDialog* dialog, QBoxLayout* layout, TExportRows& rows, TDatabase* filters,
                              TUserMessages& messages, const QString& rowsFilter,
                              const QString& peopleFilter);
};
