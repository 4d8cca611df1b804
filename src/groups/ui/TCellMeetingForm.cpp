/*
 * Edits one meeting of a small group through boxes bound to the table in TCellMeetingData. The
 * constructor builds the boxes unbound and connects them to the meeting as its last step. OK goes
 * through accept, which saves and keeps the meeting's id; Cancel goes through reject, which drops
 * the changes.
 */
#include "groups/ui/TCellMeetingForm.h"

#include "core/model/EQvError.h"
#include "core/model/TTable.h"
#include "core/ui/TMessageBoxes.h"
#include "groups/model/TCellMeetingData.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TDBMemo.h"
#include "shared/ui/TDataSource.h"
#include "shared/ui/TFieldCaption.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int LocationCount = 10;
}

TCellMeetingForm::TCellMeetingForm(const TdmCells& cells, const QStringList& locations, bool defaultPresent,
                                   QWidget* parent)
    : QDialog(parent), m_data(std::make_unique<TCellMeetingData>(cells)), m_defaultPresent(defaultPresent) {
    setObjectName(QStringLiteral("CellMeetingForm"));
    setWindowTitle(tr("Small Group Meeting"));
    AdjustFormFont(this);
    m_source = new TDataSource(this);
    cbGroup = new TDBLookupComboBox(m_source, QStringLiteral("CELLID"), this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->SetLookup(&m_data->Groups(), QStringLiteral("CELLID"), QStringLiteral("NAME"));
    // The group is shown for information; a meeting cannot be moved to another group here.
    cbGroup->setEnabled(false);
    edDate = new TDBDateEdit(m_source, QStringLiteral("MEETDATE"), this);
    edDate->setObjectName(QStringLiteral("edDate"));
    cbLocation = new TDBComboBox(m_source, QStringLiteral("LOCATION"), this);
    cbLocation->setObjectName(QStringLiteral("cbLocation"));
    cbLocation->SetMostRecentlyUsed(true, LocationCount);
    cbLocation->SetItems(locations);
    mmNotes = new TDBMemo(m_source, QStringLiteral("NOTES"), this);
    mmNotes->setObjectName(QStringLiteral("mmNotes"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Small Group"), cbGroup);
    form->addRow(tr("&Date"), edDate);
    // The boxes find the meeting at the end: the captions come from its table.
    const TTable& meeting = m_data->Meeting();
    form->addRow(FieldCaption(meeting, cbLocation->Link(), u'L'), cbLocation);
    form->addRow(FieldCaption(meeting, mmNotes->Link(), u'N'), mmNotes);
    layout->addLayout(form, 1);
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TCellMeetingForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TCellMeetingForm::reject);
    layout->addWidget(buttons);
    resize(420, 300);
    m_source->SetDataSet(&m_data->Meeting());
}

// The body runs before m_data is destroyed, while the boxes, as child widgets, go later with the
// base class. Without this they would still point at a table that no longer exists.
TCellMeetingForm::~TCellMeetingForm() {
    // The boxes let go of the meeting before it goes.
    m_source->SetDataSet(nullptr);
}

void TCellMeetingForm::accept() {
    try {
        // The id is set only when Save succeeds, so after a failed first try MeetingId is still 0.
        // m_defaultPresent is handed on for the attendance made with a new meeting.
        m_meetId = m_data->Save(m_defaultPresent);
    } catch (const EQvError& e) {
        TMessageBoxes(this).ShowError(e.Message());
        return;
    }
    QDialog::accept();
}

// Escape and the window's close button also end here, as QDialog sends both to reject. An error in
// Cancel is shown but does not keep the dialog open, so the user can leave it in any case.
void TCellMeetingForm::reject() {
    try {
        m_data->Cancel();
    } catch (const EQvError& e) {
        TMessageBoxes(this).ShowError(e.Message());
    }
    QDialog::reject();
}
