#include "contributions/model/TdmContributions.h"

#include "core/model/TAuditStamp.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TReferenceCheck.h"
#include "core/model/TTable.h"
#include "core/model/TdmDatabase.h"

#include "core/model/EQvError.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

const QString COID = QStringLiteral("COID");
const QString FUNDID = QStringLiteral("FUNDID");
const QString ENVELOPE = QStringLiteral("ENVELOPE");
const QString MEMBERID = QStringLiteral("MEMBERID");
const QString CONDATE = QStringLiteral("CONDATE");
const QString AMOUNT = QStringLiteral("AMOUNT");
const QString CASH = QStringLiteral("CASH");
const QString CHANGED = QStringLiteral("CHANGED");
const QString CHANGEDBY = QStringLiteral("CHANGEDBY");
const QString ADDED = QStringLiteral("ADDED");
const QString ADDEDBY = QStringLiteral("ADDEDBY");

QVector<TIndexDef> contributionIndexes() {
    TTableDef d;
    d.AddIndex(QString(), COID, ixPrimary)
        .AddIndex(ENVELOPE, QStringLiteral("ENVELOPE;CONDATE;FUNDID"))
        .AddIndex(CONDATE, QStringLiteral("CONDATE;ENVELOPE;FUNDID"))
        // A person's gifts found without reading every gift: statements by name, merging people.
        .AddIndex(MEMBERID, MEMBERID);
    return d.Indexes;
}

// Amounts once kept as binary floating point become exact money, whatever the version.
TUpgradeStep exactAmount(int major, int minor) {
    TUpgradeStep step;
    step.Applies = [major, minor](int ma, int mi, const TTableDef& stored) {
        const TFieldDef* f = stored.Find(AMOUNT);
        return ma == major && mi <= minor && f && f->Type == TFieldType::Float;
    };
    step.Changes = {TFieldChange::RetypeField(AMOUNT, TFieldType::Currency)};
    step.NewMajor = major;
    step.NewMinor = minor;
    return step;
}

} // namespace

TdmContributions::TdmContributions(TdmDatabase& db, TQVGlobals& globals) : TDataModule(db), m_g(globals) {}

TTableDef TdmContributions::ContributionTableDef(const QString& tableName) {
    TTableDef def;
    def.TableName = tableName;
    def.Add(COID, TFieldType::AutoInc)
        .Add(ENVELOPE, TFieldType::Integer)
        .Add(FUNDID, TFieldType::Integer)
        .Add(MEMBERID, TFieldType::Integer)
        .Add(CONDATE, TFieldType::Date)
        .Add(AMOUNT, TFieldType::Currency)
        .Add(CASH, TFieldType::Boolean)
        .Add(QStringLiteral("NEWCHECK"), TFieldType::String, 1)
        .Add(CHANGED, TFieldType::DateTime)
        .Add(CHANGEDBY, TFieldType::Integer)
        .Add(ADDED, TFieldType::DateTime)
        .Add(ADDEDBY, TFieldType::Integer);
    def.Indexes = contributionIndexes();
    def.Major = 1;
    def.Minor = 3;
    return def;
}

TTableDef TdmContributions::FundsTableDef() {
    TTableDef def;
    def.TableName = QLatin1String(FundsTableName);
    def.Add(FUNDID, TFieldType::AutoInc)
        .Add(QStringLiteral("FUNDNO"), TFieldType::String, 8)
        .Add(QStringLiteral("DESCR"), TFieldType::String, 30)
        .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean)
        .Add(QStringLiteral("TAXDEDUCT"), TFieldType::Boolean)
        .Add(QStringLiteral("NOTES"), TFieldType::Memo)
        .Add(QStringLiteral("DEBIT"), TFieldType::String, 9)
        .Add(QStringLiteral("CREDIT"), TFieldType::String, 9)
        .Add(AMOUNT, TFieldType::Currency)
        .Add(QStringLiteral("PCT"), TFieldType::Float)
        .Add(QStringLiteral("FROMFUND"), TFieldType::Integer)
        .Add(CHANGED, TFieldType::DateTime)
        .Add(CHANGEDBY, TFieldType::Integer)
        .Add(ADDED, TFieldType::DateTime)
        .Add(ADDEDBY, TFieldType::Integer);
    def.AddIndex(QString(), FUNDID, ixPrimary)
        .AddIndex(QStringLiteral("DESCR"), QStringLiteral("DESCR"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("FUNDNO"), QStringLiteral("FUNDNO"));
    def.Major = 1;
    def.Minor = 1;
    return def;
}

QVector<TTableSpec> TdmContributions::TableSpecs() const {
    QVector<TTableSpec> specs;
    for (const char* name : {UnpostedTableName, PostedTableName}) {
        // 1.0 had no stamps; the indexes then were the primary one only.
        TUpgradeStep stamps;
        stamps.Applies = TUpgradeStep::AtVersion(1, 0);
        stamps.Changes = {TFieldChange::AddField(CHANGED, TFieldType::DateTime),
                          TFieldChange::AddField(CHANGEDBY, TFieldType::Integer),
                          TFieldChange::AddField(ADDED, TFieldType::DateTime),
                          TFieldChange::AddField(ADDEDBY, TFieldType::Integer)};
        TTableDef primary;
        primary.AddIndex(QString(), COID, ixPrimary);
        stamps.Indexes = primary.Indexes;
        stamps.NewMajor = 1;
        stamps.NewMinor = 1;
        // 1.1 called the date "DATE".
        TUpgradeStep date;
        date.Applies = TUpgradeStep::AtVersion(1, 1);
        date.Changes = {TFieldChange::RenameField(QStringLiteral("DATE"), CONDATE)};
        date.NewMajor = 1;
        date.NewMinor = 2;
        // 1.2 had no index by person.
        TUpgradeStep byPerson;
        byPerson.Applies = TUpgradeStep::AtVersion(1, 2);
        byPerson.Indexes = contributionIndexes();
        byPerson.NewMajor = 1;
        byPerson.NewMinor = 3;
        specs.append(TTableSpec{ContributionTableDef(QLatin1String(name)),
                                {stamps, date, exactAmount(1, 2), byPerson}});
    }
    // 1.0 funds called the description "DESC" and had no stamps.
    TUpgradeStep funds;
    funds.Applies = TUpgradeStep::AtVersion(1, 0);
    funds.Changes = {TFieldChange::RenameField(QStringLiteral("DESC"), QStringLiteral("DESCR")),
                     TFieldChange::AddField(CHANGED, TFieldType::DateTime),
                     TFieldChange::AddField(CHANGEDBY, TFieldType::Integer),
                     TFieldChange::AddField(ADDED, TFieldType::DateTime),
                     TFieldChange::AddField(ADDEDBY, TFieldType::Integer)};
    funds.NewMajor = 1;
    funds.NewMinor = 1;
    specs.append(TTableSpec{FundsTableDef(), {funds, exactAmount(1, 1)}});
    return specs;
}

void TdmContributions::SetContributionLabels(TTable& table) {
    SetFieldDisplay(table, COID, QString(), false);
    SetFieldDisplay(table, ENVELOPE, QStringLiteral("Envelope #"), true);
    SetFieldDisplay(table, FUNDID, QString(), false);
    SetFieldDisplay(table, MEMBERID, QString(), false);
    SetFieldDisplay(table, CONDATE, QStringLiteral("Date"), true);
    SetFieldDisplay(table, AMOUNT, QStringLiteral("Amount"), true);
    SetFieldDisplay(table, CASH, QStringLiteral("Cash"), true);
    SetFieldDisplay(table, QStringLiteral("NEWCHECK"), QStringLiteral("New Check"), false);
    for (const QString& f : {CHANGED, CHANGEDBY, ADDED, ADDEDBY})
        SetFieldDisplay(table, f, QString(), false);
}

void TdmContributions::SetFundLabels(TTable& table) {
    SetFieldDisplay(table, FUNDID, QString(), false);
    SetFieldDisplay(table, QStringLiteral("FUNDNO"), QStringLiteral("Fund #"), true);
    SetFieldDisplay(table, QStringLiteral("DESCR"), QStringLiteral("Description"), true);
    SetFieldDisplay(table, QStringLiteral("ACTIVE"), QStringLiteral("Active"), true);
    SetFieldDisplay(table, QStringLiteral("TAXDEDUCT"), QStringLiteral("Tax Deductible"), true);
    SetFieldDisplay(table, QStringLiteral("NOTES"), QStringLiteral("Notes"), true);
    for (const char* f :
         {"DEBIT", "CREDIT", "AMOUNT", "PCT", "FROMFUND", "CHANGED", "CHANGEDBY", "ADDED", "ADDEDBY"})
        SetFieldDisplay(table, QLatin1String(f), QString(), false);
}

std::unique_ptr<TTable> TdmContributions::NewUnpostedTable() const {
    auto t = std::make_unique<TTable>(m_db, QLatin1String(UnpostedTableName));
    SetContributionLabels(*t);
    const TQVGlobals* g = &m_g;
    t->BeforePost.append(&TdmContributions::CheckGiftAmount);
    t->BeforePost.append([g](TTable& table) { TAuditStamp::Apply(table, COID, g->CurrentUserId); });
    t->OnNewRecord.append(&TdmContributions::NewContributionRecord);
    return t;
}

std::unique_ptr<TTable> TdmContributions::NewPostedTable() const {
    // Posted gifts are the giving record: editing one does not stamp it.
    auto t = std::make_unique<TTable>(m_db, QLatin1String(PostedTableName));
    SetContributionLabels(*t);
    t->BeforePost.append(&TdmContributions::CheckGiftAmount);
    t->BeforePost.append([this](TTable& gift) { FollowContributor(gift); });
    return t;
}

std::unique_ptr<TTable> TdmContributions::NewFundsTable() const {
    auto t = std::make_unique<TTable>(m_db, QLatin1String(FundsTableName));
    SetFundLabels(*t);
    const TQVGlobals* g = &m_g;
    t->BeforePost.append([g](TTable& table) { TAuditStamp::Apply(table, FUNDID, g->CurrentUserId); });
    t->OnNewRecord.append(&TdmContributions::NewFundRecord);
    // A fund gifts were given to stays: its gifts would print as given to no fund.
    TReferenceCheck::Attach(
        *t, FUNDID, {{QLatin1String(PostedTableName), FUNDID}, {QLatin1String(UnpostedTableName), FUNDID}},
        [](qint64 n) {
            return QCoreApplication::translate(
                "TdmContributions", "This fund is used by %n contribution(s) and cannot be deleted.", nullptr,
                static_cast<int>(n));
        });
    return t;
}

void TdmContributions::AddContributionLookups(TTable& contributions, bool byName) {
    TField* fund = contributions.AddLookupField(QStringLiteral("FUNDNAME"), FUNDID, nullptr, FUNDID,
                                                QStringLiteral("DESCR"), TFieldType::String, 30);
    fund->SetDisplayLabel(QStringLiteral("Fund Name"));
    const QString key = byName ? MEMBERID : ENVELOPE;
    TField* member = contributions.AddLookupField(QStringLiteral("MEMBERNAME"), key, nullptr, key,
                                                  QStringLiteral("FULLNAME"), TFieldType::String, 50);
    member->SetDisplayLabel(QStringLiteral("Member"));
}

void TdmContributions::AddContributionLookups(TTable& contributions) const {
    AddContributionLookups(contributions, m_g.Settings.ContributeByName);
}

void TdmContributions::SetContributionLookupSources(TTable& contributions, TTable* funds, TTable* people) {
    if (TField* f = contributions.FindField(QStringLiteral("FUNDNAME"));
        f && f->FieldKind() == TField::fkLookup)
        f->LookupDataSet = funds;
    if (TField* f = contributions.FindField(QStringLiteral("MEMBERNAME"));
        f && f->FieldKind() == TField::fkLookup)
        f->LookupDataSet = people;
}

int TdmContributions::MemberIdForEnvelope(int envelope) const {
    // Envelope 0 is the mark of a gift entered by name, never a person's number.
    if (envelope == 0)
        return 0;
    const QVariant id = m_db.ScalarQuery(
        QStringLiteral("SELECT MEMBERID FROM QVPeople WHERE ENVELOPE = ? ORDER BY MEMBERID LIMIT 1"),
        {envelope});
    return id.isValid() ? id.toInt() : 0;
}

QString TdmContributions::ContributorName(int envelope) const {
    if (envelope == 0)
        return QString();
    return m_db
        .ScalarQuery(
            QStringLiteral("SELECT FULLNAME FROM QVPeople WHERE ENVELOPE = ? ORDER BY MEMBERID LIMIT 1"),
            {envelope})
        .toString();
}

void TdmContributions::FollowContributor(TTable& gift) const {
    TField& member = gift[MEMBERID];
    TField& envelope = gift[ENVELOPE];
    if (member.Changed() && !envelope.Changed()) {
        const QVariant number = m_db.ScalarQuery(
            QStringLiteral("SELECT ENVELOPE FROM QVPeople WHERE MEMBERID = ?"), {member.Value()});
        envelope.SetValue(number.isValid() && !number.isNull() ? number : QVariant(0));
    } else if (envelope.Changed() && !member.Changed()) {
        member.SetValue(MemberIdForEnvelope(envelope.AsInteger()));
    }
}

void TdmContributions::CheckGiftAmount(TTable& gift) {
    const TField& amount = gift[AMOUNT];
    // A gift without an amount would print as 0.00 and count in no total: it is refused.
    if (amount.IsNull())
        throw EQvError(QCoreApplication::translate("TdmContributions", "Type the amount of the gift."));
    if (amount.AsCurrency().Units() % 100 != 0)
        throw EQvError(QCoreApplication::translate("TdmContributions",
                                                   "The amount %1 has more than two decimals; "
                                                   "a gift is entered in whole cents.")
                           .arg(amount.AsCurrency().ToString(4)));
}

void TdmContributions::NewContributionRecord(TTable& table) {
    table[CASH].SetValue(false);
}

void TdmContributions::NewFundRecord(TTable& table) {
    table[QStringLiteral("ACTIVE")].SetValue(true);
    table[QStringLiteral("TAXDEDUCT")].SetValue(true);
}
