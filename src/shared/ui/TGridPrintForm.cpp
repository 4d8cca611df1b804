/*
 * Describes a grid to the report writer and runs the output form on it. BuildReport copies the
 * captions, widths and alignment of the visible columns, but not the cells: the report gets
 * callbacks that read the model when a row is asked for. Those callbacks hold plain pointers to
 * the models, so the grid's model must outlive the report. Grouped grids replace the row callbacks
 * with ones that work on a full list of lines.
 */
#include "shared/ui/TGridPrintForm.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TTableModel.h"
#include "shared/model/TBrowseGroups.h"
#include "shared/model/TGridReport.h"
#include "shared/ui/TTSReportForm.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QTableView>
#include <memory>

TGridPrintForm::TGridPrintForm(TQVGlobals& globals, TUserMessages& messages, QTableView* grid,
                               const QString& title1, const QString& title2)
    : m_globals(globals), m_messages(messages), m_grid(grid), m_title1(title1), m_title2(title2) {}

// Expects a fresh report: columns are appended to those already there, while the callbacks know
// only the columns gathered in this call.
void TGridPrintForm::BuildReport(TGridReport& report) const {
    report.GridTitle1 = m_title1;
    report.GridTitle2 = m_title2;
    report.Title1.clear();
    report.Title2 = m_title2;
    // The column widths below are screen pixels, which mean a length only together with this
    // resolution.
    report.PixelsPerInch = m_grid->logicalDpiX();
    QAbstractItemModel* model = m_grid->model();
    QHeaderView* header = m_grid->horizontalHeader();
    QVector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walking by visual position keeps the order the user dragged the columns into. If model
        // column 2 was moved to the front, columns becomes 2, 0, 1, and report column 0 reads
        // model column 2.
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        columns << logical;
        TGridReport::Column c;
        c.Caption = model->headerData(logical, Qt::Horizontal).toString();
        c.WidthPixels = header->sectionSize(logical);
        const int align = model->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        // The first row's cell stands in for the whole column when the header names no alignment.
        const int cellAlign = model->rowCount() > 0
                                  ? model->data(model->index(0, logical), Qt::TextAlignmentRole).toInt()
                                  : align;
        const int a = align ? align : cellAlign;
        c.Justify = (a & Qt::AlignRight)     ? ReportAlign::Right
                    : (a & Qt::AlignHCenter) ? ReportAlign::Center
                                             : ReportAlign::Left;
        report.Columns << c;
    }
    // A check box nobody ever set prints nothing, not "False".
    const auto valueOf = [](const QModelIndex& index) {
        // The check state cannot tell "unset" from "unticked", so the null edit value decides.
        const QVariant value = index.data(Qt::EditRole);
        const QVariant check = index.data(Qt::CheckStateRole);
        if (check.isValid() && !value.isNull())
            return QVariant(check.toInt() == Qt::Checked);
        return value;
    };
    report.RowCount = model->rowCount();
    // Everything is captured by value, since the callback runs after this method has returned.
    report.Value = [model, columns, valueOf](int row, int column) {
        return valueOf(model->index(row, columns[column]));
    };
    // Grouped rows print with every group open: each caption and footer as a band.
    auto* groups = qobject_cast<TBrowseGroups*>(model);
    if (groups && groups->Grouped()) {
        // The lines are taken once and shared by both callbacks, so a report row means the same
        // line in each of them.
        const auto lines = std::make_shared<QVector<TBrowseGroups::TLine>>(groups->AllLines());
        report.RowCount = static_cast<int>(lines->size());
        report.RowBand = [groups, lines](int row) {
            const TBrowseGroups::TLine& line = lines->at(row);
            // Four spaces a level: a caption at level 2 starts after eight.
            const QString indent(line.Level * 4, QLatin1Char(' '));
            switch (line.Kind) {
            case TBrowseGroups::TLineKind::Caption:
                return TGridReport::Band{indent + line.Text, true};
            case TBrowseGroups::TLineKind::Footer:
                return TGridReport::Band{indent + groups->FooterText(line), false};
            default:
                return TGridReport::Band{};
            }
        };
        // A line's Row counts in the source model, not in the grouped one, so the cells are read
        // from the source. If report row 5 stands for source row 3, its cells come from row 3.
        QAbstractItemModel* rows = groups->sourceModel();
        report.Value = [rows, columns, lines, valueOf](int row, int column) {
            return valueOf(rows->index(lines->at(row).Row, columns[column]));
        };
    }
    // Date fields print as dates; the grid's own model knows its fields' types.
    TTableModel* tableModel = nullptr;
    // Goes down through the proxy models to the table model beneath. If the chain ends without
    // one, tableModel stays null and no column is reported as a date.
    for (QAbstractItemModel* m = model; m && !tableModel;) {
        tableModel = qobject_cast<TTableModel*>(m);
        auto* proxy = qobject_cast<QAbstractProxyModel*>(m);
        m = proxy ? proxy->sourceModel() : nullptr;
    }
    report.IsDateColumn = [tableModel, columns](int column) {
        if (!tableModel || !tableModel->Table())
            return false;
        const int field = tableModel->FieldIndex(columns[column]);
        return field >= 0 && tableModel->Table()->Field(field)->DataType() != TFieldType::DateTime &&
               tableModel->Table()->Field(field)->DataType() != TFieldType::Time;
    };
}

// The form holds a pointer to the report, so the report is declared first and destroyed last.
void TGridPrintForm::Execute(QWidget* parent) {
    TGridReport report(m_globals.ReportSetup, m_globals.Settings.UseMetric);
    BuildReport(report);
    TTSReportForm form(m_globals, m_messages, &report, parent);
    form.ExecuteReport();
}
