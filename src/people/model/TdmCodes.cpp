/*
 * Declares the table of status codes, brings older tables up to date, fills a new one and hands
 * out table objects with their rules attached. CodesTableDef is the single description that
 * creation, upgrade and the table objects share. The rules are static functions hooked to the
 * events of a table: defaults when a record is begun, stamps before it is posted, and a reference
 * check that keeps a code in use from being deleted.
 */
#include "people/model/TdmCodes.h"

#include "core/model/TAuditStamp.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TReferenceCheck.h"
#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"
#include "core/model/TdmDatabase.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {
const QString CODEID = QStringLiteral("CODEID");
const QString DESCR = QStringLiteral("DESCR");
const QString VISITOR = QStringLiteral("VISITOR");
const QString ADDED = QStringLiteral("ADDED");
const QString ADDEDBY = QStringLiteral("ADDEDBY");
const QString CHANGED = QStringLiteral("CHANGED");
const QString CHANGEDBY = QStringLiteral("CHANGEDBY");
} // namespace

TdmCodes::TdmCodes(TdmDatabase& db, TQVGlobals& globals) : TDataModule(db), m_g(globals) {}

TTableDef TdmCodes::CodesTableDef() {
    TTableDef def;
    def.TableName = QLatin1String(TableName);
    def.AddHidden(CODEID, TFieldType::AutoInc)
        .Add(DESCR, TFieldType::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Description"))
        .Add(VISITOR, TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Visitor Code"))
        .AddHidden(ADDED, TFieldType::DateTime)
        .AddHidden(ADDEDBY, TFieldType::Integer)
        .AddHidden(CHANGED, TFieldType::DateTime)
        .AddHidden(CHANGEDBY, TFieldType::Integer);
    // The index without a name is the primary key. DESCR gives the alphabetical order, without
    // regard to case.
    def.AddIndex(QString(), CODEID, ixPrimary).AddIndex(DESCR, DESCR, ixCaseInsensitive);
    // The version must agree with the one the last step in TableSpecs leads to, here 1.3; a new
    // field needs a higher number here and an upgrade step of its own.
    def.Major = 1;
    def.Minor = 3;
    return def;
}

QVector<TTableSpec> TdmCodes::TableSpecs() const {
    // 1.2 tables had no stamps and called the description "DESC".
    TUpgradeStep stamps;
    stamps.Applies = TUpgradeStep::AtVersion(1, 2);
    stamps.Changes = {TFieldChange::AddField(ADDED, TFieldType::DateTime),
                      TFieldChange::AddField(ADDEDBY, TFieldType::Integer),
                      TFieldChange::AddField(CHANGED, TFieldType::DateTime),
                      TFieldChange::AddField(CHANGEDBY, TFieldType::Integer),
                      TFieldChange::RenameField(QStringLiteral("DESC"), DESCR)};
    stamps.NewMajor = 1;
    stamps.NewMinor = 3;
    return {TTableSpec{CodesTableDef(), {stamps}}};
}

void TdmCodes::CreateTables() {
    // Asked before the base class runs, since afterwards the table exists in either case. Without
    // this, codes the user deleted or renamed would be added again.
    const bool isNew = !m_db.TableExists(QLatin1String(TableName));
    TDataModule::CreateTables();
    if (!isNew)
        return;
    // The seed rows carry no stamps; only "Visitor" is a visitor code.
    TTransaction tx(m_db);
    // Plain SQL does not pass through the events of a table object, so neither the stamps nor the
    // VISITOR default of tblCodesNewRecord apply to these rows.
    m_db.ExecQuery(QStringLiteral("INSERT INTO QVCodes (DESCR) VALUES (?)"), {QStringLiteral("Member")});
    m_db.ExecQuery(QStringLiteral("INSERT INTO QVCodes (DESCR) VALUES (?)"), {QStringLiteral("Attender")});
    m_db.ExecQuery(QStringLiteral("INSERT INTO QVCodes (DESCR, VISITOR) VALUES (?, 1)"),
                   {QStringLiteral("Visitor")});
    tx.Commit();
    // The change is announced only after the commit, when the new rows can be read.
    m_db.NoteChange(QLatin1String(TableName));
}

std::unique_ptr<TTable> TdmCodes::NewCodesTable() const {
    auto t = TTableFactory::New(m_db, CodesTableDef());
    // The pointer to the globals is captured instead of this, so the globals, not the module, must
    // live as long as the table object.
    t->BeforePost.append([g = &m_g](TTable& table) { tblCodesBeforePost(table, *g); });
    t->OnNewRecord.append(&TdmCodes::tblCodesNewRecord);
    // People keep the number of their status: deleting a code they carry would leave them all
    // with an empty status that adding the code again does not repair.
    TReferenceCheck::Attach(
        *t, CODEID, {{QStringLiteral("QVPeople"), QStringLiteral("STATUSID")}}, [](qint64 n) {
            // n is the number of people who carry the code; one person gets a sentence of its own
            // so that each can be translated whole.
            return n == 1 ? QCoreApplication::translate(
                                "TdmCodes", "This status code is used by 1 person and cannot be deleted.")
                          : QCoreApplication::translate(
                                "TdmCodes", "This status code is used by %1 people and cannot be deleted.")
                                .arg(n);
        });
    return t;
}

void TdmCodes::tblCodesBeforePost(TTable& table, const TQVGlobals& g) {
    TAuditStamp::Apply(table, CODEID, g.CurrentUserId);
}

void TdmCodes::tblCodesNewRecord(TTable& table) {
    // A new code starts with a definite false rather than an empty value.
    table[VISITOR].SetValue(false);
}
