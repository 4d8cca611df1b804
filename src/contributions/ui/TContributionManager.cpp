/*
 * Runs the keying of unposted gifts and their posting as one batch. The mode, by name or by
 * envelope, is fixed at construction and decides which contributor control exists, which field
 * identifies the giver and how the totals are looked up. Lists of people and funds are created
 * first, opened in OpenData and let go in the destructor, because the gifts' lookups and the
 * controls point into them. Edits and moves between records arrive through DataChange, which
 * refreshes the name and recomputes the totals when their date or contributor has changed; saving,
 * deleting and posting mark the totals as stale.
 */
#include "contributions/ui/TContributionManager.h"

#include "contributions/model/TContributionEntry.h"
#include "contributions/model/TContributionPosting.h"
#include "contributions/model/TUnpostedConsReport.h"
#include "contributions/model/TdmContributions.h"
#include "contributions/ui/TContributorBox.h"
#include "core/model/EQvCancelled.h"
#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TMessageBoxes.h"
#include "people/model/TdmPeople.h"
#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBCurrencyEdit.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TFieldCaption.h"
#include "shared/ui/TFieldLink.h"
#include "shared/ui/TTSReportForm.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {
// CONDATE and ENVELOPE serve both as field names and as index names, so a change to either string
// touches both uses.
const QString CONDATE = QStringLiteral("CONDATE");
const QString ENVELOPE = QStringLiteral("ENVELOPE");
const QString MEMBERID = QStringLiteral("MEMBERID");

// Without focus the box is passed over by Tab and by clicks, so keying a batch never stops in a
// total.
QLineEdit* totalBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    return box;
}
} // namespace

// m_byName is a copy, so a later change of the setting does not reach an open window. Exactly one
// of edContributor and cbContributor is created; the other stays null, and code elsewhere tests
// edContributor to tell the modes apart.
TContributionManager::TContributionManager(TQVGlobals& globals, TUserMessages& messages,
                                           const TdmContributions& contributions, const TdmPeople& people,
                                           TContributionEntry& entry, QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent), m_module(contributions), m_entry(entry),
      m_byName(globals.Settings.ContributeByName), m_totals(contributions.Database()) {
    setObjectName(QStringLiteral("ContributionManager"));
    setWindowTitle(tr("Contribution Manager"));
    DefaultIndex = QStringLiteral("CONDATE");
    KeyField = QStringLiteral("COID");
    FilterName = QStringLiteral("ContributionsManager");
    HelpTopic = 145;
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = tr("Contribution Report");

    // The lists the gifts' names come from.
    m_contributors = people.NewPeopleTable();
    if (m_byName) {
        m_contributors->SetIndexName(QStringLiteral("NAME"));
    } else {
        m_contributors->SetIndexName(ENVELOPE);
        // People whose envelope is null or 0 are left out of the list, since they have no number
        // to enter a gift under. Someone with envelope 12 passes both conditions.
        TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
        root.Children << TFilterNode::MakeCondition(ENVELOPE, TFilterOperator::IsNotNull)
                      << TFilterNode::MakeCondition(ENVELOPE, TFilterOperator::NotEqual, {0});
        TTableFilter filter;
        filter.Root = root;
        m_contributors->SetFilter(filter);
    }
    // A second people table, separate from m_contributors: it has no filter, so a gift can show
    // the name of someone without an envelope, and it keeps its own index.
    m_names = people.NewPeopleTable();
    m_names->SetIndexName(QStringLiteral("NAME"));
    m_funds = contributions.NewFundsTable();
    m_funds->SetIndexName(QStringLiteral("DESCR"));

    // The lookups are added before their source tables are attached, and both are done before the
    // table is handed over. The new-entry rule reads Today at each new gift, so a function
    // assigned after construction is used; an empty one falls back to the current date.
    auto gifts = contributions.NewUnpostedTable();
    TdmContributions::AddContributionLookups(*gifts, m_byName);
    TdmContributions::SetContributionLookupSources(*gifts, m_funds.get(), m_names.get());
    // The window's own new-entry rule follows the module's and decides every value.
    gifts->OnNewRecord.append(
        [this](TTable& gift) { m_entry.NewRecord(gift, m_byName, Today ? Today() : QDate::currentDate()); });
    // After this move gifts is null, so the code below reaches the table through MainDataSet().
    SetMainDataSet(std::move(gifts));

    edDate = BoundDate(CONDATE, QStringLiteral("edDate"));
    lbContributor = new QLabel(m_byName ? tr("Contributor") : tr("Envelope #"), Client());
    lbContributor->setObjectName(QStringLiteral("lbContributor"));
    edMemberName = new QLineEdit(Client());
    edMemberName->setObjectName(QStringLiteral("edMemberName"));
    edMemberName->setReadOnly(true);
    edMemberName->setFocusPolicy(Qt::NoFocus);
    auto* contributorRow = new QHBoxLayout;
    if (m_byName) {
        cbContributor = new TDBLookupComboBox(DataSource1, MEMBERID, Client());
        cbContributor->setObjectName(QStringLiteral("cbContributor"));
        contributorRow->addWidget(cbContributor, 1);
        edMemberName->hide();
    } else {
        edContributor = new TContributorBox(DataSource1, ENVELOPE, Client());
        edContributor->setObjectName(QStringLiteral("edContributor"));
        // Wide enough for eight zeros in the current font, plus 40 pixels of room.
        edContributor->setFixedWidth(
            edContributor->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 40);
        contributorRow->addWidget(edContributor);
        contributorRow->addWidget(edMemberName, 1);
    }
    // contributorControl() returns whichever box was created above, so this call and the tab order
    // below must come after that choice.
    lbContributor->setBuddy(contributorControl());
    cbFund = new TDBLookupComboBox(DataSource1, QStringLiteral("FUNDID"), Client());
    cbFund->setObjectName(QStringLiteral("cbFund"));
    edAmount = new TDBCurrencyEdit(DataSource1, QStringLiteral("AMOUNT"), Client());
    edAmount->setObjectName(QStringLiteral("edAmount"));
    // Gifts are counted in cents; what a statement prints must add up to its total.
    edAmount->SetMaxDecimals(2);
    cbCash = new TDBCheckBox(*MainDataSet(), DataSource1, QStringLiteral("CASH"), Client());
    cbCash->setObjectName(QStringLiteral("cbCash"));
    edEnvTotal = totalBox(QStringLiteral("edEnvTotal"), Client());
    edDateTotal = totalBox(QStringLiteral("edDateTotal"), Client());
    btnSaveAdd = new QPushButton(tr("Save &and Add"), Client());
    btnSaveAdd->setObjectName(QStringLiteral("btnSaveAdd"));

    auto* form = new QFormLayout;
    form->addRow(FieldCaption(*MainDataSet(), edDate->Link()), edDate);
    form->addRow(lbContributor, contributorRow);
    form->addRow(tr("Fund"), cbFund);
    form->addRow(FieldCaption(*MainDataSet(), edAmount->Link()), edAmount);
    form->addRow(QString(), cbCash);
    auto* totals = new QFormLayout;
    totals->addRow(tr("Total for this Contributor"), edEnvTotal);
    totals->addRow(tr("Total for this Date"), edDateTotal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSaveAdd);
    auto* layout = new QVBoxLayout(Client());
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    layout->addStretch(1);
    setTabOrder(edDate, contributorControl());
    setTabOrder(contributorControl(), cbFund);
    setTabOrder(cbFund, edAmount);
    setTabOrder(edAmount, cbCash);
    setTabOrder(cbCash, btnSaveAdd);

    connect(btnSaveAdd, &QPushButton::clicked, this, [this]() { btnSaveAddClick(); });
    // The amount is the last thing typed for a gift: Enter there saves it and starts the next.
    connect(edAmount, &QLineEdit::returnPressed, this, [this]() { btnSaveAddClick(); });
    // Leaving the date, the contributor or the amount shows the totals for what they hold now.
    connect(edDate, &QLineEdit::editingFinished, this, [this]() { RecomputeTotals(); });
    connect(edAmount, &QLineEdit::editingFinished, this, [this]() { RecomputeTotals(); });
    // The totals wait until an entry is finished or picked, while the name follows each keystroke.
    // textEdited is sent for typing and not for setText, so filling the box from a record does not
    // come through here.
    if (edContributor) {
        connect(edContributor, &QLineEdit::editingFinished, this, [this]() { RecomputeTotals(); });
        connect(edContributor, &TContributorBox::Picked, this, [this]() { RecomputeTotals(); });
        connect(edContributor, &QLineEdit::textEdited, this, [this]() { RefreshMemberName(); });
    } else {
        connect(cbContributor, &TLookupBox::Chosen, this, [this]() { RecomputeTotals(); });
        connect(cbContributor, &QLineEdit::editingFinished, this, [this]() { RecomputeTotals(); });
    }
    // Sends the events of cbFund through eventFilter, where the fund list is checked for changes.
    cbFund->installEventFilter(this);
    setupToolbar();
    resize(560, 400);
}

// The lists are members of this class and are destroyed right after this body, while the controls
// and the main data set belong to the base part and live a little longer. Without the two steps
// they would keep pointers to tables that no longer exist.
TContributionManager::~TContributionManager() {
    // The controls and the gifts' lookups let go of the lists before the lists go.
    DataSource1->SetDataSet(nullptr);
    if (MainDataSet())
        TdmContributions::SetContributionLookupSources(*MainDataSet(), nullptr, nullptr);
}

void TContributionManager::setupToolbar() {
    SetToolbarButtons({bbFirst,  bbPrior,   bbNext,   bbLast,    Separator, bbInsert,      bbChange,
                       bbDelete, Separator, bbPost,   bbCancel,  Separator, bcIndexSelect, bbFind,
                       bbSearch, bbFilter,  bbBrowse, Separator, bbPrint,   bbHelp});
    bbPostCon = new QAction(
        QIcon::fromTheme(QStringLiteral("mail-send-receive"), style()->standardIcon(QStyle::SP_ArrowRight)),
        tr("Post"), this);
    bbPostCon->setObjectName(QStringLiteral("bbPostCon"));
    bbPostCon->setToolTip(tr("Post the contributions shown"));
    connect(bbPostCon, &QAction::triggered, this, [this]() { bbPostConClick(); });
    // Both insertions go directly before the print action, so the second lands between the first
    // and print: the bar ends with post, separator, print, help.
    ToolBar()->insertAction(Action(bbPrint), bbPostCon);
    ToolBar()->insertSeparator(Action(bbPrint));
    m_printMenu = new QMenu(this);
    acUnpostedContributions = m_printMenu->addAction(tr("Unposted Contributions"));
    acUnpostedContributions->setObjectName(QStringLiteral("acUnpostedContributions"));
    connect(acUnpostedContributions, &QAction::triggered, this, [this]() { UnpostedContributionsClick(); });
    // With InstantPopup a press on the button opens the menu at once and does not trigger the
    // action. If the toolbar has no such button the cast gives null, and PrintClick can still open
    // the menu.
    if (auto* print = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(Action(bbPrint)))) {
        print->setMenu(m_printMenu);
        print->setPopupMode(QToolButton::InstantPopup);
    }
}

bool TContributionManager::Start() {
    // The giving record is confidential: the window refuses anyone else, however it was reached.
    if (!Globals().CurrentUserIsAdmin) {
        showError(tr("Only an administrator may enter contributions."));
        return false;
    }
    return TTSBaseEntry2::Start();
}

// The lists are opened before the controls look into them, and the gifts come last because their
// lookups read from the lists. If either step fails the window reports false, and the totals and
// the name are left alone.
bool TContributionManager::OpenData() {
    if (!run([this]() {
            m_contributors->Open();
            m_names->Open();
            m_funds->Open();
        })) {
        showError(tr("Unable to open secondary tables"));
        return false;
    }
    // Noted as the starting point, so that entering cbFund reloads the list when the funds table
    // has changed since now.
    m_fundsSeen = m_funds->Database().ChangeCount(m_funds->TableName());
    cbFund->SetLookup(m_funds.get(), QStringLiteral("FUNDID"), QStringLiteral("DESCR"));
    if (edContributor)
        edContributor->SetContributors(m_contributors.get());
    else
        cbContributor->SetLookup(m_contributors.get(), MEMBERID, QStringLiteral("FULLNAME"));
    if (!TTSBaseEntry2::OpenData())
        return false;
    RecomputeTotals();
    RefreshMemberName();
    return true;
}

QString TContributionManager::GetIndexCaption(const QString& indexName) {
    return IndexCaptionFrom(indexName, {{CONDATE, tr("Date")}});
}

// Gives the member or the envelope number of the current gift, depending on the mode. The result
// is invalid when there is no record. An empty table in the Insert state does have one, the gift
// being typed. A valid result may still hold null, so callers check for both.
QVariant TContributionManager::contributor() {
    TTable* t = MainDataSet();
    if (!t || !t->Active() || (t->IsEmpty() && t->State() != TDataSetState::Insert))
        return QVariant();
    return (*t)[m_byName ? MEMBERID : ENVELOPE].Value();
}

QWidget* TContributionManager::contributorControl() const {
    return edContributor ? static_cast<QWidget*>(edContributor) : static_cast<QWidget*>(cbContributor);
}

// Shows the totals for the date and contributor in the current record, then remembers that pair so
// DataChange can tell whether they still apply. With no record the totals are asked for with an
// invalid date and an invalid contributor.
void TContributionManager::RecomputeTotals() {
    TTable* t = MainDataSet();
    if (!t || !t->Active())
        return;
    const bool hasRecord = !t->IsEmpty() || t->State() == TDataSetState::Insert;
    const QDate date = hasRecord ? (*t)[CONDATE].AsDate() : QDate();
    const QVariant who = contributor();
    run([&]() {
        edDateTotal->setText(TContributionTotals::CurrencyText(m_totals.DateTotal(date)));
        edEnvTotal->setText(TContributionTotals::CurrencyText(m_totals.ContributorTotal(who, m_byName)));
    });
    m_totalsContributor = who;
    m_totalsDate = date;
    m_totalsShown = true;
}

void TContributionManager::RefreshMemberName() {
    if (m_byName || !edContributor)
        return;
    // While a number is being typed the name follows the box, else the gift. A cancelled edit
    // is told to the window before the box drops what was typed: the gift holds then.
    int envelope = 0;
    bool empty = false;
    // The typed text counts while the box holds something not yet passed to the field and the
    // record is being edited. Otherwise the stored value is used.
    if (edContributor->Link()->Pending() && DataSource1->Editing()) {
        envelope = edContributor->TypedEnvelope();
        empty = edContributor->text().trimmed().isEmpty();
    } else {
        const QVariant v = contributor();
        empty = !v.isValid() || v.isNull();
        envelope = v.toInt();
    }
    // No number at all clears the name, which differs from a number nobody has: if 87 finds no
    // person, the box shows UNKNOWN.
    if (empty) {
        edMemberName->clear();
        return;
    }
    QString name;
    run([&]() { name = m_module.ContributorName(envelope); });
    edMemberName->setText(name.isEmpty() ? tr("UNKNOWN") : name);
}

// The saved gift is handed to m_entry, which applies the rule for the next new gift. The totals
// are marked stale here, and the next DataChange for the whole record recomputes them.
void TContributionManager::AfterPostRecord() {
    m_entry.Remember(*MainDataSet(), m_byName);
    m_totalsShown = false; // the saved gift is in the totals now
}

void TContributionManager::StateChange() {
    TTSBaseEntry2::StateChange();
    if (MainDataSet() && MainDataSet()->State() == TDataSetState::Insert) {
        // The cursor goes to the contributor and not to the date, although the date comes first in
        // the tab order. Selecting the text lets the first digit typed replace a number already
        // filled in.
        QWidget* box = contributorControl();
        box->setFocus();
        if (edContributor)
            edContributor->selectAll();
    }
}

void TContributionManager::DataChange(TField* field) {
    TTable* t = MainDataSet();
    if (!t)
        return;
    // In envelope mode, changing a gift of member 57 from envelope 12 to 15 sets MEMBERID to 0.
    // The field is written in the Edit and Insert states alone, and since the test is for
    // ENVELOPE, a change of MEMBERID does not come back into this branch.
    if (!m_byName && field && field->FieldName() == ENVELOPE &&
        (t->State() == TDataSetState::Edit || t->State() == TDataSetState::Insert)) {
        // A gift given with another number is no longer the gift of the person it named.
        TField& member = (*t)[MEMBERID];
        if (member.AsInteger() != 0)
            member.SetValue(0);
    }
    // A null field stands for the record as a whole, as when moving to another gift. Between two
    // gifts of the same date and contributor the totals stay as they are and no new sums are
    // needed; clearing m_totalsShown forces them.
    if (!field) {
        const bool hasRecord = t->Active() && (!t->IsEmpty() || t->State() == TDataSetState::Insert);
        const QDate date = hasRecord ? (*t)[CONDATE].AsDate() : QDate();
        if (!m_totalsShown || contributor() != m_totalsContributor || date != m_totalsDate)
            RecomputeTotals();
    }
    RefreshMemberName();
}

// Reached from the button and from Enter in the amount box. There is no post call here, so saving
// the gift being typed rests on Insert().
void TContributionManager::btnSaveAddClick() {
    Insert();
}

bool TContributionManager::eventFilter(QObject* watched, QEvent* event) {
    // The mouse press is watched too, because a click on a box that already has the focus sends no
    // FocusIn. The event is then passed on, so the box still reacts to it as usual.
    if (watched == cbFund && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        reloadFundsIfChanged();
    return TTSBaseEntry2::eventFilter(watched, event);
}

void TContributionManager::reloadFundsIfChanged() {
    // A fund added in the funds window since is offered at once.
    const quint64 seen = m_funds->Database().ChangeCount(m_funds->TableName());
    if (seen == m_fundsSeen)
        return;
    m_fundsSeen = seen;
    run([this]() {
        m_funds->Refresh();
        cbFund->Reload();
    });
}

// Posts the gifts in the window's table. The gift being typed is saved first so that it belongs to
// the batch; if that fails or the question is declined, nothing is moved. The outcome is collected
// in local variables and told after the progress window has closed and the table has been read
// again.
void TContributionManager::bbPostConClick() {
    TTable* t = MainDataSet();
    if (!t || !t->Active() || !PostPending())
        return;
    if (!Confirm(tr("Are you sure you want to post all the contributions?"), this))
        return;
    // Keeps the bound controls from following the table while the gifts are moved. It is paired
    // with EnableControls below, which is reached after success, cancelling and an EQvError alike.
    t->DisableControls();
    QString failure;
    int posted = 0;
    bool cancelled = false;
    {
        // The window stays alive while a large batch moves, and the batch can be left as it was.
        QProgressDialog progress(tr("Posting the contributions..."), tr("Cancel"), 0, 0, this);
        progress.setObjectName(QStringLiteral("PostingProgress"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(400);
        try {
            // Called with the progress so far, for example 50 of 200. Pending events are handled
            // so that a click on Cancel is noticed, and returning false then asks the posting to
            // stop.
            posted = TContributionPosting(t->Database()).Post(*t, [&progress](int done, int total) {
                progress.setMaximum(total);
                progress.setValue(done);
                QApplication::processEvents();
                return !progress.wasCanceled();
            });
        } catch (const EQvCancelled&) {
            cancelled = true;
        } catch (const EQvError& e) {
            failure = e.Message();
        }
    }
    t->EnableControls();
    // The gifts were moved behind the controls' backs, so the table is read again before the
    // totals and buttons are brought up to date.
    run([t]() { t->Refresh(); });
    if (!failure.isEmpty())
        showError(failure);
    else if (cancelled)
        Messages().ShowInformation(tr("Posting was cancelled; nothing was posted."));
    else
        Messages().ShowInformation(tr("%n contribution(s) posted.", nullptr, posted));
    m_totalsShown = false;
    RecomputeTotals();
    RefreshMemberName();
    UpdateButtons();
}

// Unlike after a save, the totals are recomputed at once and do not wait for the next DataChange.
void TContributionManager::AfterDeleteRecord() {
    // The totals are the batch's as it is now, without the gift just deleted.
    m_totalsShown = false;
    RecomputeTotals();
}

// Opens the same menu as the toolbar button, at the mouse pointer; printing starts when an entry
// is chosen.
void TContributionManager::PrintClick() {
    if (m_printMenu)
        m_printMenu->popup(QCursor::pos());
}

void TContributionManager::UnpostedContributionsClick() {
    // The gift being typed is saved first so that the report can include it. If it cannot be
    // saved, no report is run.
    if (!PostPending())
        return;
    run([this]() {
        // The form is given a pointer to the report, so the report is declared first and is
        // destroyed after it.
        TUnpostedConsReport report(Globals(), m_module);
        TTSReportForm form(Globals(), Messages(), &report, this);
        form.ExecuteReport();
    });
}
