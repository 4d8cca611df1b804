#pragma once

#include <QString>

class QTableView;
class QWidget;
class TQVGlobals;
class TUserMessages;
class TGridReport;

// Prints a grid as it is shown (visible columns in their order, widths and alignment)
// through the usual output options: printer, preview or file.
class TGridPrintForm {
public:
    TGridPrintForm(TQVGlobals& globals, TUserMessages& messages, QTableView* grid, const QString& title1,
                   const QString& title2);
    // Fills a report from the grid (used by Execute, and by tests to check the pages).
    void BuildReport(TGridReport& report) const;
    void Execute(QWidget* parent);

private:
    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    QTableView* m_grid;
    QString m_title1, m_title2;
};
