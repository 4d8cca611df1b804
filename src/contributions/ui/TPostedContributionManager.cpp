/*
 * Sets up an entry window over the table of posted gifts, with two secondary tables, people and
 * funds, feeding the lookups. The constructor prepares the tables and controls, Start lets
 * administrators through, and OpenData opens the secondary tables before the base class goes on
 * with the gifts. One flag, fixed at construction, decides whether a contributor is identified by
 * MEMBERID or by ENVELOPE, and the filter, the bound field and the lookup key must all follow it.
 * The gifts table belongs to the base class but refers to tables owned here, so the destructor has
 * to part them.
 */
#include "contributions/ui/TPostedContributionManager.h"

#include "contributions/model/TdmContributions.h"
#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "people/model/TdmPeople.h"
#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBCurrencyEdit.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TFieldCaption.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>

namespace {
const QString ENVELOPE = QStringLiteral("ENVELOPE");
const QString MEMBERID = QStringLiteral("MEMBERID");
} // namespace

TPostedContributionManager::TPostedContributionManager(TQVGlobals& globals, TUserMessages& messages,
                                                       const TdmContributions& contributions,
                                                       const TdmPeople& people, QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent), m_byName(globals.Settings.ContributeByName) {
    setObjectName(QStringLiteral("PostedContributionManager"));
    setWindowTitle(tr("Posted Contribution Manager"));
    DefaultIndex = QStringLiteral("CONDATE");
    KeyField = QStringLiteral("COID");
    FilterName = QStringLiteral("PostedContributionsManager");
    HelpTopic = 450;
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = tr("Posted Contribution Report");

    m_contributors = people.NewPeopleTable();
    m_contributors->SetIndexName(QStringLiteral("NAME"));
    // In number mode a person must have a number to be offered: null and 0 are both left out, 12
    // stays. In name mode no filter is set, since MEMBERID is the key there.
    if (!m_byName) {
        TTableFilter filter;
        filter.Root = TFilterNode::MakeGroup(TFilterNode::And);
        filter.Root.Children << TFilterNode::MakeCondition(ENVELOPE, TFilterOperator::IsNotNull)
                             << TFilterNode::MakeCondition(ENVELOPE, TFilterOperator::NotEqual, {0});
        m_contributors->SetFilter(filter);
    }
    m_funds = contributions.NewFundsTable();
    m_funds->SetIndexName(QStringLiteral("DESCR"));

    // The lookups and the insert handler are attached while gifts still holds the table. After the
    // move into SetMainDataSet the pointer is empty and the table is reached through
    // MainDataSet().
    auto gifts = contributions.NewPostedTable();
    TdmContributions::AddContributionLookups(*gifts, m_byName);
    TdmContributions::SetContributionLookupSources(*gifts, m_funds.get(), m_contributors.get());
    // Whatever way a window or a grid tries, a gift is not added here.
    gifts->BeforeInsert.append([](TTable&) {
        throw EQvError(QCoreApplication::translate(
            "TPostedContributionManager", "Contributions are added in the Contribution Manager and posted."));
    });
    SetMainDataSet(std::move(gifts));

    edDate = BoundDate(QStringLiteral("CONDATE"), QStringLiteral("edDate"));
    edEnvelope = BoundEdit(ENVELOPE, QStringLiteral("edEnvelope"));
    // Display only: the number changes through edContributor, not by typing here.
    edEnvelope->setEnabled(false);
    // The contributor is shown by the number it was entered with; picking another person
    // gives the gift that person's number and MEMBERID (the posted gifts' rule).
    edContributor = new TDBLookupComboBox(DataSource1, m_byName ? MEMBERID : ENVELOPE, Client());
    edContributor->setObjectName(QStringLiteral("edContributor"));
    edFund = new TDBLookupComboBox(DataSource1, QStringLiteral("FUNDID"), Client());
    edFund->setObjectName(QStringLiteral("edFund"));
    edAmount = new TDBCurrencyEdit(DataSource1, QStringLiteral("AMOUNT"), Client());
    edAmount->setObjectName(QStringLiteral("edAmount"));
    edAmount->SetMaxDecimals(2);
    cbCash = new TDBCheckBox(*MainDataSet(), DataSource1, QStringLiteral("CASH"), Client());
    cbCash->setObjectName(QStringLiteral("cbCash"));

    auto* form = new QFormLayout(Client());
    form->addRow(FieldCaption(*MainDataSet(), edDate->Link()), edDate);
    form->addRow(FieldCaption(*MainDataSet(), edEnvelope->Link()), edEnvelope);
    form->addRow(tr("Contributor"), edContributor);
    form->addRow(tr("Fund"), edFund);
    form->addRow(FieldCaption(*MainDataSet(), edAmount->Link()), edAmount);
    form->addRow(QString(), cbCash);

    // Lets eventFilter see the focus and mouse events of the fund box before the box itself does,
    // in time to renew its list.
    edFund->installEventFilter(this);
    SetToolbarButtons({bbFirst, bbPrior, bbNext, bbLast, Separator, bbInsert, bbChange, bbDelete, Separator,
                       bbPost, bbCancel, Separator, bcIndexSelect, bbFind, bbSearch, bbFilter, bbBrowse,
                       bbPrint, bbHelp});
    resize(520, 360);
}

// The members of this class are destroyed before the base class, which holds the gifts table.
// Without this, that table would be left with lookup sources pointing to funds and people already
// gone. The data source is detached first, so the controls no longer work on the table while its
// sources are taken away.
TPostedContributionManager::~TPostedContributionManager() {
    DataSource1->SetDataSet(nullptr);
    if (MainDataSet())
        TdmContributions::SetContributionLookupSources(*MainDataSet(), nullptr, nullptr);
}

bool TPostedContributionManager::Start() {
    // The check stands before the base Start, so that other users are turned away without reaching
    // it.
    if (!Globals().CurrentUserIsAdmin) {
        showError(tr("Only an administrator may open the posted contributions."));
        return false;
    }
    return TTSBaseEntry2::Start();
}

bool TPostedContributionManager::OpenData() {
    if (!run([this]() {
            m_contributors->Open();
            m_funds->Open();
        })) {
        showError(tr("Unable to open secondary tables"));
        return false;
    }
    // The starting point for eventFilter: the list filled below reflects this count, so a first
    // click on the fund box need not reload it.
    m_fundsSeen = m_funds->Database().ChangeCount(m_funds->TableName());
    // The key must be the same field the constructor bound edContributor to, or the stored value
    // would be looked up in the wrong column.
    edContributor->SetLookup(m_contributors.get(), m_byName ? MEMBERID : ENVELOPE,
                             QStringLiteral("FULLNAME"));
    edFund->SetLookup(m_funds.get(), QStringLiteral("FUNDID"), QStringLiteral("DESCR"));
    return TTSBaseEntry2::OpenData();
}

QString TPostedContributionManager::GetIndexCaption(const QString& indexName) {
    return IndexCaptionFrom(indexName, {{QStringLiteral("CONDATE"), tr("Date")}});
}

void TPostedContributionManager::AdjustButtons() {
    // The button is one of three barriers against adding: Insert is overridden to do nothing, and
    // the BeforeInsert handler throws for attempts that reach the table directly.
    Action(bbInsert)->setEnabled(false);
    Action(bbPrint)->setEnabled(false);
}

bool TPostedContributionManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edFund &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)) {
        // Funds may be edited elsewhere while this window is open. Comparing change counts keeps
        // an ordinary click cheap, as the table is read again only when the count differs from the
        // one last seen.
        const quint64 seen = m_funds->Database().ChangeCount(m_funds->TableName());
        if (seen != m_fundsSeen) {
            // Stored before the reload, so a reload that fails is not repeated at each click but
            // waits for the next change of the table.
            m_fundsSeen = seen;
            run([this]() {
                m_funds->Refresh();
                edFund->Reload();
            });
        }
    }
    // The event is passed on in either case; the refresh only comes before the box's own handling.
    return TTSBaseEntry2::eventFilter(watched, event);
}
