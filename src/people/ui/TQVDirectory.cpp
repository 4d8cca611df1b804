/*
 * Lets the user tick status codes and prints a photo directory for them. The ticks travel as
 * CODEIDs: the constructor restores them from a comma-separated setting, TickedStatuses reads them
 * back from the list items, PrepareReport gives them to the report, and the destructor writes them
 * to the setting again. The list widget is the only place that holds the current choice while the
 * window is open.
 */
#include "people/ui/TQVDirectory.h"

#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

TQVDirectory::TQVDirectory(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                           QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_globals(globals), m_messages(messages) {
    setObjectName(QStringLiteral("QVDirectory"));
    setWindowTitle(tr("Household Photo Directory"));
    const auto& people = dataset.Require<TdmPeople>(tr("The people of this dataset are not open."));
    const auto& codes = dataset.Require<TdmCodes>(tr("The status codes of this dataset are not open."));

    auto* layout = new QVBoxLayout(this);
    lblStatus = new QLabel(
        tr("Include all households that have a member whose Status is one of the following:"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);
    clbStatus = new QListWidget(this);
    clbStatus->setObjectName(QStringLiteral("clbStatus"));
    lblStatus->setBuddy(clbStatus);
    layout->addWidget(clbStatus, 1);

    // The statuses ticked last time; parts that are not a number tick nothing.
    QSet<QString> ticked;
    // Splitting an empty setting gives one empty part, which is skipped here. The parts stay text
    // and are compared with the plain decimal form of each id, so "3,5" ticks 3 and 5, while "05"
    // would tick nothing.
    for (const QString& part : globals.Settings.PhotoDirectoryStatus.split(QLatin1Char(',')))
        if (!part.isEmpty())
            ticked.insert(part);
    {
        // The codes table is needed only to fill the list, so this block closes its lifetime. The
        // two field references follow the current row and must not be used after it.
        std::unique_ptr<TTable> table = codes.NewCodesTable();
        table->Open();
        const TField& id = (*table)[QStringLiteral("CODEID")];
        const TField& descr = (*table)[QStringLiteral("DESCR")];
        for (table->First(); !table->Eof(); table->Next()) {
            auto* item = new QListWidgetItem(descr.AsString(), clbStatus);
            // The id is kept in the item so that a tick is tied to the code itself and not to its
            // row or description.
            item->setData(Qt::UserRole, qint64(id.AsInteger()));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(ticked.contains(QString::number(id.AsInteger())) ? Qt::Checked
                                                                                 : Qt::Unchecked);
        }
    }
    if (clbStatus->count() > 0)
        clbStatus->setCurrentRow(0);

    m_people = people.NewPeopleTable();
    // The index is chosen before the table is opened, and the table is open before the report is
    // built from it.
    m_people->SetIndexName(QStringLiteral("FAMILYID"));
    m_people->Open();
    m_report = std::make_unique<TPhotoDirectoryReport>(globals.ReportSetup, globals.Settings.UseMetric,
                                                       people.Database(), *m_people);
    m_report->Title1 = globals.Settings.ChurchName;
    SetReport(m_report.get());

    const TPrintButtons buttons = AddPrintButtons(
        this, layout, HelpTopic, [this] { btnPrintClick(); }, QString(), tr("&Print"));
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;
    resize(460, 400);
}

// The list still exists here because Qt deletes child widgets later, in the base destructor. The
// ticks are saved whether or not anything was printed. An id in the old setting whose code is gone
// has no item, so it drops out of the setting now.
TQVDirectory::~TQVDirectory() {
    m_globals.Settings.PhotoDirectoryStatus = StatusSetting(TickedStatuses());
    SaveSettings(m_globals, m_messages);
}

QVector<qint64> TQVDirectory::TickedStatuses() const {
    QVector<qint64> ids;
    for (int i = 0; i < clbStatus->count(); ++i)
        if (clbStatus->item(i)->checkState() == Qt::Checked)
            ids << clbStatus->item(i)->data(Qt::UserRole).toLongLong();
    return ids;
}

// No ticks give an empty text, which the constructor reads back as nothing ticked.
QString TQVDirectory::StatusSetting(const QVector<qint64>& ids) {
    QStringList parts;
    for (const qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

void TQVDirectory::PrepareReport() {
    // This replaces the whole id list, so ticks changed between two prints take effect on the
    // second.
    m_report->StatusIds = TickedStatuses();
}

void TQVDirectory::btnPrintClick() {
    try {
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
