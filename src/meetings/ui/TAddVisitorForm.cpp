#include "meetings/ui/TAddVisitorForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "shared/ui/TCapitalizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ListSize = 100;

QLineEdit* edit(QWidget* parent, const char* name, int maxLength, bool capitalize) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (capitalize)
        TCapitalizer::Set(e, true);
    return e;
}

QComboBox* listBox(QWidget* parent, const char* name, const QStringList& items, bool capitalize) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items.mid(0, ListSize));
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    TCapitalizer::Set(box->lineEdit(), capitalize);
    return box;
}

int fieldSize(const TTable& t, const char* field) {
    const TField* f = t.FindField(QLatin1String(field));
    return f ? f->Size() : 0;
}

} // namespace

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
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    const int startStatus =
        codes.Active() && !codes.IsEmpty() ? codes[QStringLiteral("CODEID")].AsInteger() : 0;
    if (codes.Active()) {
        const int key = codes.FieldByName(QStringLiteral("CODEID"))->Index();
        const int text = codes.FieldByName(QStringLiteral("DESCR"))->Index();
        for (int row = 0, n = codes.RecordCount(); row < n; ++row)
            cbStatus->addItem(codes.ValueAt(row, text).toString(), codes.ValueAt(row, key));
    }
    cbStatus->setCurrentIndex(cbStatus->findData(startStatus));
    cbCreateHousehold = new QCheckBox(QStringLiteral("Create &Household"), this);
    cbCreateHousehold->setObjectName(QStringLiteral("cbCreateHousehold"));
    cbHousehold = new QComboBox(this);
    cbHousehold->setObjectName(QStringLiteral("cbHousehold"));

    gbHousehold = new QGroupBox(QStringLiteral("Household"), this);
    gbHousehold->setObjectName(QStringLiteral("gbHousehold"));
    edAddress1 = edit(gbHousehold, "edAddress1", fieldSize(households, "ADDRESS1"), true);
    edAddress2 = edit(gbHousehold, "edAddress2", fieldSize(households, "ADDRESS2"), true);
    cbCity = listBox(gbHousehold, "cbCity", lists.Cities, true);
    cbState = listBox(gbHousehold, "cbState", lists.States, true);
    cbPostalCode = listBox(gbHousehold, "cbPostalCode", lists.PostalCodes, false);
    cbCountry = listBox(gbHousehold, "cbCountry", lists.Countries, true);
    edPhone = edit(gbHousehold, "edPhone", fieldSize(households, "HOMEPHONE"), false);
    auto* house = new QFormLayout(gbHousehold);
    house->addRow(QStringLiteral("&Address 1"), edAddress1);
    house->addRow(QStringLiteral("Address 2"), edAddress2);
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
    edPermanentNotes = edit(this, "edPermanentNotes", 128, false);
    edMeetingNotes = edit(this, "edMeetingNotes", 128, false);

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
    btnSaveNew->setAutoDefault(false);
    btnSaveCopy->setAutoDefault(false);
    btnClose->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(gbHousehold);
    layout->addLayout(tail);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSaveNew, &QPushButton::clicked, this, &TAddVisitorForm::SaveNewClick);
    connect(btnSaveCopy, &QPushButton::clicked, this, &TAddVisitorForm::SaveCopyClick);
    connect(btnClose, &QPushButton::clicked, this, &TAddVisitorForm::CloseClick);
    connect(cbCreateHousehold, &QCheckBox::toggled, this, [this]() { createHouseholdClick(); });
    connect(cbHousehold, &QComboBox::currentIndexChanged, this, [this]() { householdChosen(); });
    fillHouseholds();
    createHouseholdClick();
    edLastName->setFocus();
}

TAddVisitorForm::~TAddVisitorForm() {
    storeLists();
}

void TAddVisitorForm::storeLists() {
    // Entries typed here join the program's lists.
    TSelectionLists& lists = m_globals.Settings.Lists;
    lists.Cities = items(cbCity);
    lists.States = items(cbState);
    lists.PostalCodes = items(cbPostalCode);
    lists.Countries = items(cbCountry);
}

QStringList TAddVisitorForm::items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

void TAddVisitorForm::remember(QComboBox* box) {
    const QString entry = box->currentText().trimmed();
    if (entry.isEmpty())
        return;
    QStringList list = items(box);
    list.removeAll(entry);
    list.prepend(entry);
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(list.mid(0, ListSize));
    box->setEditText(entry);
}

void TAddVisitorForm::fillHouseholds() {
    const QSignalBlocker block(cbHousehold);
    cbHousehold->clear();
    if (!m_households.Active())
        return;
    const int key = m_households.FieldByName(QStringLiteral("FAMILYID"))->Index();
    const int text = m_households.FieldByName(QStringLiteral("FULLNAME"))->Index();
    for (int row = 0, n = m_households.RecordCount(); row < n; ++row)
        cbHousehold->addItem(m_households.ValueAt(row, text).toString(), m_households.ValueAt(row, key));
    cbHousehold->setCurrentIndex(-1);
}

void TAddVisitorForm::createHouseholdClick() {
    const bool create = cbCreateHousehold->isChecked();
    cbHousehold->setEnabled(!create);
    for (QWidget* w : std::initializer_list<QWidget*>{edAddress1, edAddress2, cbCity, cbState, cbPostalCode,
                                                      cbCountry, edPhone})
        w->setEnabled(create);
    if (create) {
        // Detached from the list: the new household's address is typed afresh.
        const QSignalBlocker block(cbHousehold);
        cbHousehold->setCurrentIndex(-1);
        clearHouseholdEdits();
    } else {
        householdChosen();
    }
}

void TAddVisitorForm::householdChosen() {
    if (cbCreateHousehold->isChecked())
        return;
    showHousehold(cbHousehold->currentIndex() >= 0 ? cbHousehold->currentData().toInt() : 0);
}

void TAddVisitorForm::clearHouseholdEdits() {
    for (QLineEdit* e : {edAddress1, edAddress2, edPhone})
        e->clear();
    for (QComboBox* c : {cbCity, cbState, cbPostalCode, cbCountry})
        c->setEditText(QString());
}

void TAddVisitorForm::showHousehold(int familyId) {
    clearHouseholdEdits();
    if (familyId <= 0 || !m_households.Locate(QStringLiteral("FAMILYID"), {familyId}))
        return;
    auto text = [&](const char* field) { return m_households[QLatin1String(field)].AsString(); };
    edAddress1->setText(text("ADDRESS1"));
    edAddress2->setText(text("ADDRESS2"));
    cbCity->setEditText(text("CITY"));
    cbState->setEditText(text("STATE"));
    cbPostalCode->setEditText(text("ZIP"));
    cbCountry->setEditText(text("COUNTRY"));
    edPhone->setText(text("HOMEPHONE"));
}

TNewVisitor TAddVisitorForm::Visitor() const {
    TNewVisitor v;
    v.LastName = edLastName->text();
    v.FirstName = edFirstName->text();
    v.Email = edEmail->text();
    v.StatusId = cbStatus->currentIndex() >= 0 ? cbStatus->currentData().toInt() : 0;
    v.CreateHousehold = cbCreateHousehold->isChecked();
    v.FamilyId =
        !v.CreateHousehold && cbHousehold->currentIndex() >= 0 ? cbHousehold->currentData().toInt() : 0;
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

bool TAddVisitorForm::Save() {
    const TNewVisitor v = Visitor();
    try {
        const TVisitorSaved saved = m_entry.Save(v, m_meeting, m_messages);
        m_lastHousehold = saved.FamilyId;
        ++m_saved;
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        return false;
    }
    if (v.CreateHousehold) {
        for (QComboBox* c : {cbCity, cbState, cbPostalCode, cbCountry})
            remember(c);
        fillHouseholds(); // the new household can be chosen from now on
    }
    return true;
}

void TAddVisitorForm::SaveNewClick() {
    if (!Save())
        return;
    for (QLineEdit* e : {edLastName, edFirstName, edEmail, edPermanentNotes, edMeetingNotes})
        e->clear();
    cbCreateHousehold->setChecked(false);
    cbHousehold->setCurrentIndex(-1);
    clearHouseholdEdits();
    edLastName->setFocus();
}

void TAddVisitorForm::SaveCopyClick() {
    if (!Save())
        return;
    // The next member of the same family: the last name and the household stay.
    edFirstName->clear();
    cbCreateHousehold->setChecked(false);
    cbHousehold->setCurrentIndex(cbHousehold->findData(m_lastHousehold));
    householdChosen();
    edFirstName->setFocus();
}

void TAddVisitorForm::CloseClick() {
    // Only a visitor with a name can be saved; an emptied form closes without asking.
    const bool typed = !edLastName->text().trimmed().isEmpty() || !edFirstName->text().trimmed().isEmpty();
    if (typed && m_messages.Confirm(QStringLiteral("Save the current visitor?")) && !Save())
        return;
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
