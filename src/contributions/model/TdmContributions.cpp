/*
 * Declares the gift and fund tables, the steps that bring older ones up to date, and the rules
 * their records obey. The New... methods build a table object and hang the rules on it: unposted
 * gifts are checked and stamped, posted gifts are checked and matched to their contributor, and
 * funds are stamped and guarded against deletion. Names are shown through lookup fields, added
 * first and given their source tables afterwards. A change to a table's layout needs a higher
 * version in its definition and a matching step in TableSpecs.
 */
#include "contributions/model/TdmContributions.h"

#include "core/model/TAuditStamp.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TReferenceCheck.h"
#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"
#include "core/model/TdmDatabase.h"

#include "core/model/EQvError.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// These are column names as stored in the database. Changing one calls for an upgrade step, as the
// change from DATE to CONDATE did.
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

// Used by the table definition and by the step to 1.3, so that a new table and an upgraded one end
// up with the same indexes.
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
    // Looks at the stored type as well as the version. A 1.2 table with a Float AMOUNT is retyped
    // and stays at 1.2; as the field is Currency from then on, the step does not apply again. A
    // table without the field is passed over.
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
    def.AddHidden(COID, TFieldType::AutoInc)
        .Add(ENVELOPE, TFieldType::Integer, QT_TRANSLATE_NOOP("TFieldDef", "Envelope #"))
        .AddHidden(FUNDID, TFieldType::Integer)
        .AddHidden(MEMBERID, TFieldType::Integer)
        .Add(CONDATE, TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Date"))
        .Add(AMOUNT, TFieldType::Currency, QT_TRANSLATE_NOOP("TFieldDef", "Amount"))
        .Add(CASH, TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Cash"))
        .AddHidden(QStringLiteral("NEWCHECK"), TFieldType::String, 1,
                   QT_TRANSLATE_NOOP("TFieldDef", "New Check"))
        .AddHidden(CHANGED, TFieldType::DateTime)
        .AddHidden(CHANGEDBY, TFieldType::Integer)
        .AddHidden(ADDED, TFieldType::DateTime)
        .AddHidden(ADDEDBY, TFieldType::Integer);
    def.Indexes = contributionIndexes();
    // Must match the version the last step in TableSpecs leaves behind, here 1.3.
    def.Major = 1;
    def.Minor = 3;
    return def;
}

TTableDef TdmContributions::FundsTableDef() {
    TTableDef def;
    def.TableName = QLatin1String(FundsTableName);
    def.AddHidden(FUNDID, TFieldType::AutoInc)
        .Add(QStringLiteral("FUNDNO"), TFieldType::String, 8, QT_TRANSLATE_NOOP("TFieldDef", "Fund #"))
        .Add(QStringLiteral("DESCR"), TFieldType::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Description"))
        .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Active"))
        .Add(QStringLiteral("TAXDEDUCT"), TFieldType::Boolean,
             QT_TRANSLATE_NOOP("TFieldDef", "Tax Deductible"))
        .Add(QStringLiteral("NOTES"), TFieldType::Memo, QT_TRANSLATE_NOOP("TFieldDef", "Notes"))
        .AddHidden(QStringLiteral("DEBIT"), TFieldType::String, 9)
        .AddHidden(QStringLiteral("CREDIT"), TFieldType::String, 9)
        .AddHidden(AMOUNT, TFieldType::Currency)
        .AddHidden(QStringLiteral("PCT"), TFieldType::Float)
        .AddHidden(QStringLiteral("FROMFUND"), TFieldType::Integer)
        .AddHidden(CHANGED, TFieldType::DateTime)
        .AddHidden(CHANGEDBY, TFieldType::Integer)
        .AddHidden(ADDED, TFieldType::DateTime)
        .AddHidden(ADDEDBY, TFieldType::Integer);
    def.AddIndex(QString(), FUNDID, ixPrimary)
        .AddIndex(QStringLiteral("DESCR"), QStringLiteral("DESCR"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("FUNDNO"), QStringLiteral("FUNDNO"));
    def.Major = 1;
    def.Minor = 1;
    return def;
}

QVector<TTableSpec> TdmContributions::TableSpecs() const {
    QVector<TTableSpec> specs;
    // The batch and the posted gifts share one layout, so both go through the same steps.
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
        // Only the primary index can be given here: at 1.1 the date is still called DATE, and the
        // indexes by envelope and by date need CONDATE.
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
        // Gives the full set rather than just the new index, since the stamps step left the
        // primary one alone.
        byPerson.Indexes = contributionIndexes();
        byPerson.NewMajor = 1;
        byPerson.NewMinor = 3;
        // Each step leaves the version the next one asks for: 1.0 becomes 1.1, then 1.2, the
        // amount is retyped at 1.2, and the last step makes it 1.3. The retyping has to stand
        // before that last step, because it does not apply to a 1.3 table.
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
    // The retyping covers versions up to 1.1, so it also catches a 1.0 table that the first step
    // has just raised, and leaves it at 1.1, the version of the definition.
    specs.append(TTableSpec{FundsTableDef(), {funds, exactAmount(1, 1)}});
    return specs;
}

std::unique_ptr<TTable> TdmContributions::NewUnpostedTable() const {
    auto t = TTableFactory::New(m_db, ContributionTableDef(QLatin1String(UnpostedTableName)));
    // The stamp reads the user id at each post, not when the table is made, so a later change of
    // user counts. The globals must outlive the table.
    const TQVGlobals* g = &m_g;
    // The check stands ahead of the stamp, so that a gift is refused before anything is written
    // into it.
    t->BeforePost.append(&TdmContributions::CheckGiftAmount);
    t->BeforePost.append([g](TTable& table) { TAuditStamp::Apply(table, COID, g->CurrentUserId); });
    t->OnNewRecord.append(&TdmContributions::NewContributionRecord);
    return t;
}

std::unique_ptr<TTable> TdmContributions::NewPostedTable() const {
    // Posted gifts are the giving record: editing one does not stamp it.
    auto t = TTableFactory::New(m_db, ContributionTableDef(QLatin1String(PostedTableName)));
    t->BeforePost.append(&TdmContributions::CheckGiftAmount);
    // The handler holds on to this module, which must therefore outlive the table.
    t->BeforePost.append([this](TTable& gift) { FollowContributor(gift); });
    return t;
}

std::unique_ptr<TTable> TdmContributions::NewFundsTable() const {
    auto t = TTableFactory::New(m_db, FundsTableDef());
    const TQVGlobals* g = &m_g;
    t->BeforePost.append([g](TTable& table) { TAuditStamp::Apply(table, FUNDID, g->CurrentUserId); });
    t->OnNewRecord.append(&TdmContributions::NewFundRecord);
    // A fund gifts were given to stays: its gifts would print as given to no fund.
    TReferenceCheck::Attach(
        *t, FUNDID, {{QLatin1String(PostedTableName), FUNDID}, {QLatin1String(UnpostedTableName), FUNDID}},
        [](qint64 n) {
            // The last argument replaces %n and also selects the singular or plural form of the
            // translation.
            return QCoreApplication::translate(
                "TdmContributions", "This fund is used by %n contribution(s) and cannot be deleted.", nullptr,
                static_cast<int>(n));
        });
    return t;
}

void TdmContributions::AddContributionLookups(TTable& contributions, bool byName) {
    // No source table is given yet; names can be found only after SetContributionLookupSources has
    // supplied one.
    TTableFactory::AddLookup(contributions, QStringLiteral("FUNDNAME"),
                             QT_TRANSLATE_NOOP("TFieldDef", "Fund Name"), FUNDID, nullptr, FUNDID,
                             QStringLiteral("DESCR"), 30);
    // The same field name is used on both sides: the gift's ENVELOPE or MEMBERID is matched with
    // the column of that name in the people table.
    const QString key = byName ? MEMBERID : ENVELOPE;
    TTableFactory::AddLookup(contributions, QStringLiteral("MEMBERNAME"),
                             QT_TRANSLATE_NOOP("TFieldDef", "Member"), key, nullptr, key,
                             QStringLiteral("FULLNAME"), 50);
}

void TdmContributions::AddContributionLookups(TTable& contributions) const {
    AddContributionLookups(contributions, m_g.Settings.ContributeByName);
}

void TdmContributions::SetContributionLookupSources(TTable& contributions, TTable* funds, TTable* people) {
    // A table without the lookups, or one where the name is an ordinary field, is left as it is.
    // The source tables are not owned here and must stay alive as long as the lookups use them.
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
    // The order makes a shared number give the same person each time: if members 12 and 30 both
    // carry it, the answer is 12.
    const QVariant id = m_db.ScalarQuery(
        QStringLiteral("SELECT MEMBERID FROM QVPeople WHERE ENVELOPE = ? ORDER BY MEMBERID LIMIT 1"),
        {envelope});
    return id.isValid() ? id.toInt() : 0;
}

QString TdmContributions::ContributorName(int envelope) const {
    // Same guard and same order as in MemberIdForEnvelope, so that the name and the id belong to
    // one person.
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
    // The field that was edited decides the other one. When both were changed, or neither, the
    // gift keeps what it has, so a deliberate pairing of person and number is not overruled.
    if (member.Changed() && !envelope.Changed()) {
        const QVariant number = m_db.ScalarQuery(
            QStringLiteral("SELECT ENVELOPE FROM QVPeople WHERE MEMBERID = ?"), {member.Value()});
        // A person not found and a person without a number both give 0, the mark of a gift by
        // name; the old number must not stay, as it would keep the gift on another statement.
        envelope.SetValue(number.isValid() && !number.isNull() ? number : QVariant(0));
    } else if (envelope.Changed() && !member.Changed()) {
        // A number nobody holds sets MEMBERID to 0, so the gift does not stay with its former
        // contributor.
        member.SetValue(MemberIdForEnvelope(envelope.AsInteger()));
    }
}

void TdmContributions::CheckGiftAmount(TTable& gift) {
    const TField& amount = gift[AMOUNT];
    // A gift without an amount would print as 0.00 and count in no total: it is refused.
    if (amount.IsNull())
        throw EQvError(QCoreApplication::translate("TdmContributions", "Type the amount of the gift."));
    // Units are ten-thousandths: 12.34 is 123400 and leaves no remainder, while 12.345 is 123450,
    // leaves 50 and is refused. Negative amounts are tested alike, as any remainder other than 0
    // counts, and an amount of zero passes.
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
    // These are starting values for a new fund only; records already stored are not touched.
    table[QStringLiteral("ACTIVE")].SetValue(true);
    table[QStringLiteral("TAXDEDUCT")].SetValue(true);
}
