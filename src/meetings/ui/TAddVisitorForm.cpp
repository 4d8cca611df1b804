/*
 * Lets the user type a visitor, gathers the boxes into a TNewVisitor and hands it to m_entry,
 * which does the storing. The address boxes have two uses: disabled, they show the chosen
 * household; enabled, they take the address of a new one, and the Create Household box switches
 * between the two. The save buttons and the question on closing all go through Save, whose false
 * result means that the form stays as typed. The households table belongs to the caller, and
 * showing a household moves its current row. The address lists come from the settings and go back
 * to them in the destructor.
 */
#include "meetings/ui/TAddVisitorForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "shared/ui/TCapitalizer.h"
#include "shared/ui/TListBox.h"
#include "shared/ui/TLookupBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Passed to SetMostRecentlyUsed for city, state, postal code and country alike.
constexpr int ListSize = 100;

// A maxLength of 0 means "no limit known": the line edit then keeps Qt's own default, whereas
// setMaxLength(0) would let nothing be typed.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength, bool capitalize) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (capitalize)
        TCapitalizer::Set(e, true);
    return e;
}

// Gives 0 for a field that is missing or not of type String, which edit() takes as no limit. A
// String field of size 30 gives 30, so the box stops where the column does.
int fieldSize(const TTable& t, const char* field) {
    const TField* f = t.FindField(QLatin1String(field));
    return f && f->DataType() == TFieldType::String ? f->Size() : 0;
}

TListBox* listBox(QWidget* parent, const char* name, const QStringList& items, bool capitalize,
                  const TTable& households, const char* field) {
    auto* box = new TListBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetMostRecentlyUsed(true, ListSize);
    box->SetItems(items);
    // Comes after the filling, so that the box starts blank instead of proposing an entry of the
    // list as the address.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    box->SetCapitalize(capitalize);
    box->SetMaxLength(fieldSize(households, field));
    return box;
}

} // namespace

// m_entry, m_households and the two lookup boxes work on the caller's tables without owning them,
// so those tables must outlive the dialog.
TAddVisitorForm::TAddVisitorForm(TQVGlobals& globals, TUserMessages& messages, TTable& people,
                                 TTable& households, TTable& counting, TTable& notes, TTable& codes,
                                 const TMeetingKey& meeting, QWidget* parent)
    : QDialog(parent), m_globals(globals), m_messages(messages), m_households(households),
      m_entry(people, households, counting, notes), m_meeting(meeting) {
    setObjectName(QStringLiteral("AddVisitorForm"));
    setWindowTitle(QStringLiteral("Add Visitor"));
    const TSelectionLists& lists = globals.Settings.Lists;

    edLastName = edit(this, "edLastName", fieldSize(people, "LASTNAME"), true);
    edFirstName = edit(this, "edFirstName", fieldSize(people, "FIRSTNAME"), true);
    cbStatus = new TLookupBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->SetLookup(&codes, QStringLiteral("CODEID"), QStringLiteral("DESCR"));
    // The caller chooses the first status by positioning codes beforehand. A closed or empty table
    // has no row to read, and the box is then left without a value.
    if (codes.Active() && !codes.IsEmpty())
        cbStatus->SetValue(codes[QStringLiteral("CODEID")].Value());
    cbCreateHousehold = new QCheckBox(QStringLiteral("Create &Household"), this);
    cbCreateHousehold->setObjectName(QStringLiteral("cbCreateHousehold"));
    cbHousehold = new TLookupBox(this);
    cbHousehold->setObjectName(QStringLiteral("cbHousehold"));
    cbHousehold->SetLookup(&m_households, QStringLiteral("FAMILYID"), QStringLiteral("FULLNAME"));

    gbHousehold = new QGroupBox(QStringLiteral("Household"), this);
    gbHousehold->setObjectName(QStringLiteral("gbHousehold"));
    edAddress1 = edit(gbHousehold, "edAddress1", fieldSize(households, "ADDRESS1"), true);
    edAddress2 = edit(gbHousehold, "edAddress2", fieldSize(households, "ADDRESS2"), true);
    cbCity = listBox(gbHousehold, "cbCity", lists.Cities, true, households, "CITY");
    cbState = listBox(gbHousehold, "cbState", lists.States, true, households, "STATE");
    cbPostalCode = listBox(gbHousehold, "cbPostalCode", lists.PostalCodes, false, households, "ZIP");
    cbCountry = listBox(gbHousehold, "cbCountry", lists.Countries, true, households, "COUNTRY");
    edPhone = edit(gbHousehold, "edPhone", fieldSize(households, "HOMEPHONE"), false);
    auto* house = new QFormLayout(gbHousehold);
    house->addRow(QStringLiteral("&Address 1"), edAddress1);
    house->addRow(QStringLiteral("Address 2"), edAddress2);
    // The stretches 3 and 1 give the first box three quarters of the spare width. The row is
    // parentless here; addRow hands it to the form layout.
    auto pair = [&](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a, 3);
        row->addWidget(b, 1);
        return row;
    };
    house->addRow(QStringLiteral("City/State"), pair(cbCity, cbState));
    house->addRow(QStringLiteral("Postal/Country"), pair(cbPostalCode, cbCountry));
    house->addRow(QStringLiteral("Phone"), edPhone);

    edEmail = edit(this, "edEmail", fieldSize(people, "EMAIL"), false);
    // The box takes what the field keeps: nothing typed is cut off when it is saved.
    edPermanentNotes = edit(this, "edPermanentNotes", fieldSize(people, "VISITNOTES"), false);
    edMeetingNotes = edit(this, "edMeetingNotes", fieldSize(notes, "NOTES"), false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Last Name"), edLastName);
    form->addRow(QStringLiteral("First Name"), edFirstName);
    form->addRow(QStringLiteral("Status"), cbStatus);
    form->addRow(QString(), cbCreateHousehold);
    form->addRow(QStringLiteral("Assign to Household"), cbHousehold);
    auto* tail = new QFormLayout;
    tail->addRow(QStringLiteral("&E-Mail"), edEmail);
    tail->addRow(QStringLiteral("Permanent Notes"), edPermanentNotes);
    tail->addRow(QStringLiteral("Meeting Notes"), edMeetingNotes);

    auto* buttons = new QDialogButtonBox(this);
    btnSaveNew = buttons->addButton(QStringLiteral("Save and &New"), QDialogButtonBox::ActionRole);
    btnSaveNew->setObjectName(QStringLiteral("btnSaveNew"));
    btnSaveCopy = buttons->addButton(QStringLiteral("&Save and Copy"), QDialogButtonBox::ActionRole);
    btnSaveCopy->setObjectName(QStringLiteral("btnSaveCopy"));
    btnClose = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them, saving or closing half-way through the typing.
    btnSaveNew->setAutoDefault(false);
    btnSaveCopy->setAutoDefault(false);
    btnClose->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(gbHousehold);
    layout->addLayout(tail);
    layout->addWidget(buttons);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSaveNew, &QPushButton::clicked, this, &TAddVisitorForm::SaveNewClick);
    connect(btnSaveCopy, &QPushButton::clicked, this, &TAddVisitorForm::SaveCopyClick);
    connect(btnClose, &QPushButton::clicked, this, &TAddVisitorForm::CloseClick);
    // toggled also fires when code changes the mark, so the setChecked(false) in the two save
    // handlers runs createHouseholdClick as a click would.
    connect(cbCreateHousehold, &QCheckBox::toggled, this, [this]() { createHouseholdClick(); });
    // Chosen and editingFinished lead to the same handler, so a household picked from the list and
    // one typed by name both bring up their address.
    connect(cbHousehold, &TLookupBox::Chosen, this, [this]() { householdChosen(); });
    connect(cbHousehold, &QLineEdit::editingFinished, this, [this]() { householdChosen(); });
    fillHouseholds();
    // The check box starts unmarked and has sent no signal yet; this call puts the address boxes
    // into their disabled state.
    createHouseholdClick();
    edLastName->setFocus();
}

// Runs however the dialog was ended. The list boxes can still be read here, because Qt deletes
// child widgets in the base class destructor, after this body.
TAddVisitorForm::~TAddVisitorForm() {
    storeLists();
}

void TAddVisitorForm::storeLists() {
    // Entries typed here join the program's lists.
    TSelectionLists& lists = m_globals.Settings.Lists;
    // The four lists replace those in the settings; they are not merged with them.
    lists.Cities = cbCity->Items();
    lists.States = cbState->Items();
    lists.PostalCodes = cbPostalCode->Items();
    lists.Countries = cbCountry->Items();
}

// Reads the household names again and leaves none chosen; a caller that wants one chosen sets it
// afterwards, as SaveCopyClick does.
void TAddVisitorForm::fillHouseholds() {
    cbHousehold->Reload();
    cbHousehold->SetValue(QVariant());
}

// The household box and the seven address boxes are enabled in turn: either an existing household
// is chosen or a new address is typed.
void TAddVisitorForm::createHouseholdClick() {
    const bool create = cbCreateHousehold->isChecked();
    cbHousehold->setEnabled(!create);
    for (QWidget* w : std::initializer_list<QWidget*>{edAddress1, edAddress2, cbCity, cbState, cbPostalCode,
                                                      cbCountry, edPhone})
        w->setEnabled(create);
    if (create) {
        // Detached from the list: the new household's address is typed afresh.
        cbHousehold->SetValue(QVariant());
        clearHouseholdEdits();
    } else {
        // Replaces an address typed for a household that is no longer to be created: showHousehold
        // empties the boxes first and fills them only if a household is found.
        householdChosen();
    }
}

void TAddVisitorForm::householdChosen() {
    // While a new household is being typed, a late signal from the lookup box must not wipe its
    // address.
    if (cbCreateHousehold->isChecked())
        return;
    // 0 stands for "no household" and remains when Value raises, so the address boxes are simply
    // emptied.
    int familyId = 0;
    try {
        familyId = cbHousehold->Value().toInt();
    } catch (const EQvError&) {
        // A name that fits no household or several: said when the visitor is saved.
    }
    showHousehold(familyId);
}

// Empties the text of the list boxes but leaves their entries to choose from.
void TAddVisitorForm::clearHouseholdEdits() {
    for (QLineEdit* e : {edAddress1, edAddress2, edPhone})
        e->clear();
    for (TListBox* c : {cbCity, cbState, cbPostalCode, cbCountry})
        c->setEditText(QString());
}

// Clearing comes first, so an id that is 0 or not found leaves blank boxes and not the address of
// the household shown before.
void TAddVisitorForm::showHousehold(int familyId) {
    clearHouseholdEdits();
    if (familyId <= 0 || !m_households.Locate(QStringLiteral("FAMILYID"), {familyId}))
        return;
    // Reads the current row of m_households, so it may be used only after Locate has succeeded.
    auto text = [&](const char* field) { return m_households[QLatin1String(field)].AsString(); };
    edAddress1->setText(text("ADDRESS1"));
    edAddress2->setText(text("ADDRESS2"));
    cbCity->setEditText(text("CITY"));
    cbState->setEditText(text("STATE"));
    cbPostalCode->setEditText(text("ZIP"));
    cbCountry->setEditText(text("COUNTRY"));
    edPhone->setText(text("HOMEPHONE"));
}

// Texts are passed on untrimmed. The address is filled in for an existing household too, where it
// is the one on display; CreateHousehold tells the two cases apart.
TNewVisitor TAddVisitorForm::Visitor() const {
    TNewVisitor v;
    v.LastName = edLastName->text();
    v.FirstName = edFirstName->text();
    v.Email = edEmail->text();
    v.StatusId = cbStatus->Value().toInt();
    v.CreateHousehold = cbCreateHousehold->isChecked();
    // With Create Household marked the lookup box is not read at all and the id is 0; otherwise a
    // chosen household 12 gives 12.
    v.FamilyId = v.CreateHousehold ? 0 : cbHousehold->Value().toInt();
    v.Address1 = edAddress1->text();
    v.Address2 = edAddress2->text();
    v.City = cbCity->currentText();
    v.State = cbState->currentText();
    v.Zip = cbPostalCode->currentText();
    v.Country = cbCountry->currentText();
    v.HomePhone = edPhone->text();
    v.VisitNotes = edPermanentNotes->text();
    v.MeetingNote = edMeetingNotes->text();
    return v;
}

// The count and the last household change only after m_entry.Save has returned, so a failed save
// leaves both as they were. The visitor is declared outside the try because its CreateHousehold is
// needed afterwards.
bool TAddVisitorForm::Save() {
    TNewVisitor v;
    try {
        v = Visitor();
        const TVisitorSaved saved = m_entry.Save(v, m_meeting, m_messages);
        // For a new household this result is the source of its id, which SaveCopyClick needs for
        // the next member.
        m_lastHousehold = saved.FamilyId;
        ++m_saved;
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        return false;
    }
    if (v.CreateHousehold) {
        // Only a new household can bring in new places; otherwise the boxes merely repeat a stored
        // address.
        for (TListBox* c : {cbCity, cbState, cbPostalCode, cbCountry})
            c->AddToList(c->currentText().trimmed());
        fillHouseholds(); // the new household can be chosen from now on
    }
    return true;
}

void TAddVisitorForm::SaveNewClick() {
    if (!Save())
        return;
    for (QLineEdit* e : {edLastName, edFirstName, edEmail, edPermanentNotes, edMeetingNotes})
        e->clear();
    // toggled is sent only if the mark really changes. If no household was being created, nothing
    // has been cleared yet, so the lines below do it themselves. The status is kept for the next
    // visitor.
    cbCreateHousehold->setChecked(false);
    cbHousehold->SetValue(QVariant());
    clearHouseholdEdits();
    edLastName->setFocus();
}

void TAddVisitorForm::SaveCopyClick() {
    if (!Save())
        return;
    // The next member of the same family: the last name and the household stay.
    edFirstName->clear();
    // A household just created exists by now: left marked, the box would make a second one for the
    // next member. Say the save returned household 57; the mark goes, 57 is set as the chosen
    // household and householdChosen shows its address.
    cbCreateHousehold->setChecked(false);
    cbHousehold->SetValue(m_lastHousehold);
    householdChosen();
    edFirstName->setFocus();
}

void TAddVisitorForm::CloseClick() {
    // Only a visitor with a name can be saved; an emptied form closes without asking.
    const bool typed = !edLastName->text().trimmed().isEmpty() || !edFirstName->text().trimmed().isEmpty();
    // "No" closes without saving and "Yes" closes once the save succeeds. A failed save keeps the
    // dialog open with the typing intact.
    if (typed && m_messages.Confirm(QStringLiteral("Save the current visitor?")) && !Save())
        return;
    // The qualified call below goes round the override; the flag lets a later reject() through
    // without asking again.
    m_closing = true;
    QDialog::reject();
}

void TAddVisitorForm::reject() {
    // Esc and the window's close button ask as "Close" does.
    if (m_closing)
        QDialog::reject();
    else
        CloseClick();
}
