/*
 * Builds the window for maintaining contribution funds on top of TTSBaseEntry2, which brings the
 * toolbar, the data source and the record handling. The constructor sets the funds table first,
 * then binds the controls to its fields and lays them out. From then on the window answers the
 * base class through its overrides, which give index captions, place the cursor for a new fund and
 * keep two actions disabled.
 */
#include "contributions/ui/TCoFundsForm.h"

#include "contributions/model/TdmContributions.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBMemo.h"
#include "shared/ui/TFieldCaption.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>

TCoFundsForm::TCoFundsForm(TQVGlobals& globals, TUserMessages& messages,
                           const TdmContributions& contributions, QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent) {
    setObjectName(QStringLiteral("CoFundsForm"));
    setWindowTitle(tr("Contribution Funds Setup"));
    // The data set has to be in place before the controls are made: the check boxes and the
    // captions below dereference MainDataSet().
    SetMainDataSet(contributions.NewFundsTable());
    DefaultIndex = QStringLiteral("DESCR");
    KeyField = QStringLiteral("FUNDID");
    FilterName = QStringLiteral("ContributionFundSetup");
    HelpTopic = 410;
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = tr("Contribution Fund Report");

    edNumber = BoundEdit(QStringLiteral("FUNDNO"), QStringLiteral("edNumber"));
    cbActive = new TDBCheckBox(*MainDataSet(), DataSource1, QStringLiteral("ACTIVE"), Client());
    cbActive->setObjectName(QStringLiteral("cbActive"));
    cbTaxDeductible = new TDBCheckBox(*MainDataSet(), DataSource1, QStringLiteral("TAXDEDUCT"), Client());
    cbTaxDeductible->setObjectName(QStringLiteral("cbTaxDeductible"));
    edDescription = BoundEdit(QStringLiteral("DESCR"), QStringLiteral("edDescription"));
    edNotes = new TDBMemo(DataSource1, QStringLiteral("NOTES"), Client());
    edNotes->setObjectName(QStringLiteral("edNotes"));

    auto* flags = new QHBoxLayout;
    flags->addWidget(cbActive);
    flags->addWidget(cbTaxDeductible);
    flags->addStretch(1);
    auto* form = new QFormLayout(Client());
    form->addRow(tr("Number"), edNumber);
    form->addRow(QString(), flags);
    form->addRow(FieldCaption(*MainDataSet(), edDescription->Link()), edDescription);
    form->addRow(FieldCaption(*MainDataSet(), edNotes->Link()), edNotes);

    SetToolbarButtons({bbFirst, bbPrior, bbNext, bbLast, Separator, bbInsert, bbChange, bbDelete, Separator,
                       bbPost, bbCancel, Separator, bcIndexSelect, bbFind, bbBrowse, Separator, bbHelp});
    resize(520, 380);
}

QString TCoFundsForm::GetIndexCaption(const QString& indexName) {
    return IndexCaptionFrom(
        indexName, {{QStringLiteral("DESCR"), tr("Description")}, {QStringLiteral("FUNDNO"), tr("Fund #")}});
}

// The base class handles the change first, so the focus set here for a new fund has the last word.
void TCoFundsForm::StateChange() {
    TTSBaseEntry2::StateChange();
    if (MainDataSet() && MainDataSet()->State() == TDataSetState::Insert)
        edNumber->setFocus();
}

// Neither action is in the toolbar list given by the constructor, yet both are still reachable
// through Action(), so they are disabled as well.
void TCoFundsForm::AdjustButtons() {
    Action(bbFilter)->setEnabled(false);
    Action(bbPrint)->setEnabled(false);
}
