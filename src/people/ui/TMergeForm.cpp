/*
 * Shows a modal dialog that merges one person's record into another's. Two lookup boxes share one
 * list of names, and each has a grid below it showing the fields of the person it holds. Clicking
 * Merge checks both boxes, asks for confirmation, hands the two ids to TPeopleMerge and records
 * the destination as the survivor. MergeFrom runs the dialog from the people window and uses that
 * survivor id, not the dialog's result code, to decide whether the register must be read again.
 */
#include "people/ui/TMergeForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/THelpWindow.h"
#include "people/model/TPeopleMerge.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TPeopleManager.h"
#include "shared/ui/TLookupBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget* newDetailGrid(const QString& name, QWidget* parent) {
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels({QObject::tr("Field"), QObject::tr("Value")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setFocusPolicy(Qt::NoFocus); // Tab goes from box to box and on to the buttons
    return grid;
}

} // namespace

// Opens two tables on the same people: m_people, in FAMILY order, feeds the name list, while
// m_shown is moved from person to person to fill the grids. Sharing one table would let each grid
// lookup move the list's current row.
TMergeForm::TMergeForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                       int sourceMemberId, QWidget* parent)
    : QDialog(parent), m_globals(globals), m_messages(messages) {
    setObjectName(QStringLiteral("MergeForm"));
    setWindowTitle(tr("Merge People Information"));
    const auto& people = dataset.Require<TdmPeople>(tr("The people of this dataset are not open."));
    m_people = people.NewPeopleTable();
    m_people->SetIndexName(QStringLiteral("FAMILY"));
    m_people->Open();
    m_shown = people.NewPeopleTable();
    m_shown->Open();

    cbSource = new TLookupBox(this);
    cbSource->setObjectName(QStringLiteral("cbSource"));
    cbSource->SetLookup(m_people.get(), QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
    cbDestination = new TLookupBox(this);
    cbDestination->setObjectName(QStringLiteral("cbDestination"));
    cbDestination->SetList(cbSource->List()); // one list of the register for both boxes
    grdSource = newDetailGrid(QStringLiteral("grdSource"), this);
    grdDestination = newDetailGrid(QStringLiteral("grdDestination"), this);

    auto* sourceLabel = new QLabel(tr("Select &Source Person"), this);
    sourceLabel->setBuddy(cbSource);
    auto* destinationLabel = new QLabel(tr("Select &Destination Person"), this);
    destinationLabel->setBuddy(cbDestination);
    auto* grids = new QGridLayout;
    grids->addWidget(sourceLabel, 0, 0);
    grids->addWidget(destinationLabel, 0, 1);
    grids->addWidget(cbSource, 1, 0);
    grids->addWidget(cbDestination, 1, 1);
    grids->addWidget(grdSource, 2, 0);
    grids->addWidget(grdDestination, 2, 1);
    grids->setRowStretch(2, 1);

    lblInfo = new QLabel(
        tr("Information for source person will be merged into information for destination person."), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    // ActionRole keeps the button box from accepting the dialog on its own, so MergeClick decides
    // whether it closes.
    btnMerge = buttons->addButton(tr("&Merge"), QDialogButtonBox::ActionRole);
    btnMerge->setObjectName(QStringLiteral("btnMerge"));
    // The boxes are line edits, and Enter in one would press an auto-default button. With this off
    // on all three buttons, finishing a name with Enter can't start a merge.
    btnMerge->setAutoDefault(false);
    btnCancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnHelp = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addWidget(lblInfo);
    layout->addWidget(buttons);

    connect(btnMerge, &QPushButton::clicked, this, &TMergeForm::MergeClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpWindow::ShowTopic(HelpTopic); });
    // Picking from the list and typing a name are reported by different signals, so both refresh
    // the grid. The lambdas copy the two pointers because the loop variables are gone by the time
    // a signal arrives.
    for (auto [box, grid] : {std::pair{cbSource, grdSource}, std::pair{cbDestination, grdDestination}}) {
        connect(box, &TLookupBox::Chosen, this, [this, box, grid] { showPerson(box, grid); });
        connect(box, &QLineEdit::editingFinished, this, [this, box, grid] { showPerson(box, grid); });
    }

    cbSource->SetValue(sourceMemberId);
    // Both boxes start on the same person, so Merge is refused until one of them is changed.
    cbDestination->SetValue(sourceMemberId);
    showPerson(cbSource, grdSource);
    showPerson(cbDestination, grdDestination);
    resize(760, 520);
}

TMergeForm::~TMergeForm() = default;

// Fills the grid with the visible fields of the person in the box. The grid is emptied first, so
// each early return leaves it blank rather than showing the previous person.
void TMergeForm::showPerson(TLookupBox* box, QTableWidget* grid) {
    grid->setRowCount(0);
    QVariant key;
    try {
        key = box->Value();
    } catch (const EQvError&) {
        return; // a name that fits nobody or several: said when Merge is clicked
    }
    if (!key.isValid() || !m_shown->Locate(QStringLiteral("MEMBERID"), {key}))
        return;
    for (int i = 0; i < m_shown->FieldCount(); ++i) {
        const TField* f = m_shown->Field(i);
        if (!f->Visible())
            continue;
        // The row comes from the grid's count, not from i, because hidden fields are skipped: if
        // field 1 is hidden, field 2 goes on row 1.
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, 0, new QTableWidgetItem(f->DisplayLabel()));
        grid->setItem(row, 1, new QTableWidgetItem(f->DisplayText()));
    }
    grid->resizeColumnToContents(0);
}

// Each box is read in its own try block so that the focus returns to the one at fault. An empty
// value is thrown as an EQvError to share the path of a name that can't be resolved.
void TMergeForm::MergeClick() {
    int source = 0, destination = 0;
    try {
        const QVariant s = cbSource->Value();
        if (!s.isValid())
            throw EQvError(tr("Type the name of the source person, or pick it from the list."));
        source = s.toInt();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        cbSource->setFocus();
        return;
    }
    try {
        const QVariant d = cbDestination->Value();
        if (!d.isValid())
            throw EQvError(tr("Type the name of the destination person, or pick it from the list."));
        destination = d.toInt();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        cbDestination->setFocus();
        return;
    }
    if (source == destination) {
        m_messages.ShowError(TPeopleMerge::SamePersonMessage());
        // Ready for the other person's name to be typed over this one.
        cbDestination->setFocus();
        cbDestination->selectAll();
        return;
    }
    if (!m_messages.Confirm(TPeopleMerge::ConfirmationText())) {
        accept(); // declined: nothing done, the window closes
        return;
    }
    try {
        TPeopleMerge(m_people->Database()).Merge(source, destination, m_globals.CurrentUserId);
    } catch (const EQvError& e) {
        // Nothing was changed: the user may try again or cancel.
        m_messages.ShowError(e.Message());
        return;
    }
    // Set only after Merge has returned without throwing; a declined confirmation also ends in
    // accept(), so this id is what tells the two apart.
    m_survivor = destination;
    accept();
}

void TMergeForm::MergeFrom(TPeopleManager& manager, TQVGlobals& globals, TUserMessages& messages,
                           const TQVDataset& dataset, int memberId) {
    int survivor = 0;
    try {
        TMergeForm form(globals, messages, dataset, memberId, &manager);
        form.exec();
        // Copied out before the form and its tables are destroyed at the end of the try block.
        survivor = form.SurvivorId();
    } catch (const EQvError& e) {
        messages.ShowError(e.Message());
        return;
    }
    // Zero or less means nothing was merged, and the register keeps its place. Merging person 12
    // into 40 gives 40, the row to show next.
    if (survivor <= 0)
        return;
    // The source row went by a statement: the register reads its rows again, then shows the
    // person that stayed.
    if (TTable* people = manager.MainDataSet())
        people->Refresh();
    // Runs even when there is no main table to refresh. The page is refreshed last, once the
    // survivor is the current person.
    manager.GotoPerson(survivor);
    manager.RefreshShownPage();
}
