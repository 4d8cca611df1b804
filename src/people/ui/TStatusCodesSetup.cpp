/*
 * Configures the general entry window for the status codes table: the constructor supplies the
 * table, its key and sort order, the report titles, two bound controls and the toolbar. The base
 * form is left to do the record handling, and it asks GetIndexCaption for the name to show for an
 * order.
 */
#include "people/ui/TStatusCodesSetup.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "people/model/TdmCodes.h"
#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TFieldCaption.h"

#include <QFormLayout>

TStatusCodesSetup::TStatusCodesSetup(TQVGlobals& globals, TUserMessages& messages, const TdmCodes& codes,
                                     QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent) {
    setObjectName(QStringLiteral("StatusCodesSetup"));
    setWindowTitle(QStringLiteral("Status Codes Setup"));
    // The table has to be set before the controls are made, because FieldCaption below
    // dereferences MainDataSet().
    SetMainDataSet(codes.NewCodesTable());
    DefaultIndex = QStringLiteral("DESCR");
    KeyField = QStringLiteral("CODEID");
    FilterName = QStringLiteral("StatusCodeSetup");
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = QStringLiteral("Status Codes Report");
    HelpTopic = 405;
    setMinimumHeight(200);

    auto* layout = new QFormLayout(Client());
    edDescription = new TDBEdit(DataSource1, QStringLiteral("DESCR"), Client());
    edDescription->setObjectName(QStringLiteral("edDescription"));
    layout->addRow(FieldCaption(*MainDataSet(), edDescription->Link()), edDescription);
    cbVisitor = new TDBCheckBox(QStringLiteral("Include in All Visitors list in Meeting Manager"),
                                DataSource1, QStringLiteral("VISITOR"), Client());
    cbVisitor->setObjectName(QStringLiteral("cbVisitor"));
    // The label column stays blank because the check box carries its own text.
    layout->addRow(QString(), cbVisitor);

    // Searching and printing have nothing to offer on a list this short; the sort list holds
    // one order and stays disabled.
    SetToolbarButtons({bbFirst, bbPrior, bbNext, bbLast, Separator, bbInsert, bbChange, bbDelete, Separator,
                       bbPost, bbCancel, Separator, bcIndexSelect, bbFind, bbFilter, bbBrowse, bbPrint,
                       Separator, bbHelp});
}

// DESCR is the one order with a caption here, matched in any letter case; other names give an
// empty text. An order added to this window needs its caption here as well.
QString TStatusCodesSetup::GetIndexCaption(const QString& indexName) {
    if (indexName.compare(QLatin1String("DESCR"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Description");
    return QString();
}
