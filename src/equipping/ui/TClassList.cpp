/*
 * Lets the user choose a format for an attendee list and runs the report. The caller first calls
 * SetSession or SetEvent, which write directly into the report object; the format is read from the
 * radio buttons when Print is clicked.
 */
#include "equipping/ui/TClassList.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The base form starts with nullptr because its constructor runs before the report exists;
// SetReport passes the pointer on later, while m_report keeps the ownership.
TClassList::TClassList(TQVGlobals& globals, TUserMessages& messages, TDatabase& db, QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_messages(messages) {
    setObjectName(QStringLiteral("ClassList"));
    setWindowTitle(QStringLiteral("Equipping Attendee List"));
    m_report = std::make_unique<TClassListReport>(globals.ReportSetup, globals.Settings.UseMetric, db);
    m_report->Title1 = globals.Settings.ChurchName;
    m_report->InstructorLabel = globals.DatasetSettings.InstructorLabel;
    SetReport(m_report.get());

    auto* format = new QGroupBox(QStringLiteral("Report Format"), this);
    format->setObjectName(QStringLiteral("rgFormat"));
    auto* formatLayout = new QVBoxLayout(format);
    rgFormat = new QButtonGroup(this);
    rgFormat->setObjectName(QStringLiteral("rgFormat"));
    rbAddress = new QRadioButton(QStringLiteral("Address (Name, Address, Phone, E-mail)"), format);
    rbAddress->setObjectName(QStringLiteral("rbAddress"));
    rbAttendance = new QRadioButton(QStringLiteral("Attendance (Name, Phone, Role, Attend, Paid)"), format);
    rbAttendance->setObjectName(QStringLiteral("rbAttendance"));
    // The button ids are the TFormat values themselves, which is why PrepareReport can cast
    // checkedId.
    rgFormat->addButton(rbAddress, TClassListReport::AddressFormat);
    rgFormat->addButton(rbAttendance, TClassListReport::AttendanceFormat);
    formatLayout->addWidget(rbAddress);
    formatLayout->addWidget(rbAttendance);
    // With no button checked, checkedId would give -1, which is the id of neither format.
    rbAddress->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(format);
    const TPrintButtons buttons = AddPrintButtons(
        this, layout, HelpTopic, [this]() { btnPrintClick(); }, QLatin1String(HelpSection));
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;
}

TClassList::~TClassList() = default;

// EquipId is left as it was, just as SetEvent leaves SessionId; whichever of the two is called
// last sets the mode.
void TClassList::SetSession(int sessionId, const QString& instructorName) {
    m_report->Mode = TClassListReport::SessionMode;
    m_report->SessionId = sessionId;
    m_report->InstructorName = instructorName;
}

void TClassList::SetEvent(int equipId, const QString& instructorName) {
    m_report->Mode = TClassListReport::EventMode;
    m_report->EquipId = equipId;
    m_report->InstructorName = instructorName;
}

void TClassList::PrepareReport() {
    m_report->Format = static_cast<TClassListReport::TFormat>(rgFormat->checkedId());
}

// The format is taken anew at each click, so one opening of the dialog can print both formats in
// turn.
void TClassList::btnPrintClick() {
    try {
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
