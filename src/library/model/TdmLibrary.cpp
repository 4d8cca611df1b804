/*
 * Defines the table of library items, the steps that bring older tables up to date, and the rules
 * applied when an item is begun or saved. LibraryTableSpec is the one source for the layout:
 * TableSpecs returns it with its upgrade steps, and NewLibraryTable builds table objects from its
 * definition. Each such object gets two handlers, one that fills in defaults for a new record and
 * one that numbers and stamps a record just before it is posted.
 */
#include "library/model/TdmLibrary.h"

#include "core/model/TDatabase.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"

#include <QDateTime>

namespace {
const QString Library = QStringLiteral("QVLibrry");
}

TdmLibrary::TdmLibrary(TDatabase& db, TQVGlobals& globals) : TDataModule(db), m_g(globals) {}

TTableSpec TdmLibrary::LibraryTableSpec() {
    TTableDef d;
    d.TableName = Library;
    d.AddHidden(QStringLiteral("ITEMID"), TFieldType::Integer)
        .Add(QStringLiteral("TITLE"), TFieldType::String, 50, QT_TRANSLATE_NOOP("TFieldDef", "Title"))
        .Add(QStringLiteral("AUTHOR"), TFieldType::String, 50, QT_TRANSLATE_NOOP("TFieldDef", "Author"))
        .Add(QStringLiteral("CATEGORY"), TFieldType::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Category"))
        .Add(QStringLiteral("MEDIA"), TFieldType::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "Media"))
        .Add(QStringLiteral("ACQUIRED"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Acquired"))
        .Add(QStringLiteral("BORROWER"), TFieldType::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "Borrower"))
        .Add(QStringLiteral("BORROWED"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Borrowed"))
        .Add(QStringLiteral("RETURNED"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Returned"))
        .Add(QStringLiteral("NRTIMES"), TFieldType::Integer, QT_TRANSLATE_NOOP("TFieldDef", "# Times"))
        .Add(QStringLiteral("PUBLISHER"), TFieldType::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "Publisher"))
        .Add(QStringLiteral("ISBN"), TFieldType::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "ISBN #"))
        .Add(QStringLiteral("PUBYEAR"), TFieldType::String, 4, QT_TRANSLATE_NOOP("TFieldDef", "Year"))
        .AddHidden(QStringLiteral("UPDATED"), TFieldType::DateTime, QT_TRANSLATE_NOOP("TFieldDef", "Updated"))
        .AddHidden(QStringLiteral("CREATED"), TFieldType::DateTime, QT_TRANSLATE_NOOP("TFieldDef", "Created"))
        .AddHidden(QStringLiteral("VERIFIED"), TFieldType::Boolean,
                   QT_TRANSLATE_NOOP("TFieldDef", "Verified"))
        .AddHidden(QStringLiteral("ADDEDBY"), TFieldType::Integer, QT_TRANSLATE_NOOP("TFieldDef", "Added By"))
        .AddHidden(QStringLiteral("CHANGEDBY"), TFieldType::Integer,
                   QT_TRANSLATE_NOOP("TFieldDef", "Changed By"));
    // These five texts are repeated in the 1.3 upgrade step below, for UPDATED in RetypeField and
    // for the other four in AddField, so a change to one belongs in both places.
    d.Find(QStringLiteral("UPDATED"))->Description = QStringLiteral("Updated");
    d.Find(QStringLiteral("CREATED"))->Description = QStringLiteral("Created");
    d.Find(QStringLiteral("VERIFIED"))->Description = QStringLiteral("Verified");
    d.Find(QStringLiteral("ADDEDBY"))->Description = QStringLiteral("Added By");
    d.Find(QStringLiteral("CHANGEDBY"))->Description = QStringLiteral("Changed By");
    // The report and the manager window choose their order by these index names. The second field
    // in AUTHOR;TITLE and CATEGORY;TITLE sorts the titles within one author or category.
    d.AddIndex(QString(), QStringLiteral("ITEMID"), ixPrimary)
        .AddIndex(QStringLiteral("TITLE"), QStringLiteral("TITLE"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("AUTHOR"), QStringLiteral("AUTHOR;TITLE"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("CATEGORY"), QStringLiteral("CATEGORY;TITLE"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("ACQUIRED"), QStringLiteral("ACQUIRED"), ixDescending)
        .AddIndex(QStringLiteral("RETURNED"), QStringLiteral("RETURNED"));
    // Must equal the version the last upgrade step ends at, here 1.4 from to14. A further change
    // of layout needs a higher number here and a step that leads to it.
    d.Major = 1;
    d.Minor = 4;

    // 1.2 kept the last change as a date and let the database number the items; 1.3 keeps
    // the time as well, numbers items itself and records who made and changed them.
    TUpgradeStep to13;
    to13.Applies = TUpgradeStep::AtVersion(1, 2);
    to13.Changes = {
        TFieldChange::RetypeField(QStringLiteral("UPDATED"), TFieldType::DateTime, 0,
                                  QStringLiteral("Updated")),
        TFieldChange::RetypeField(QStringLiteral("ITEMID"), TFieldType::Integer),
        TFieldChange::AddField(QStringLiteral("CREATED"), TFieldType::DateTime, 0, QStringLiteral("Created")),
        TFieldChange::AddField(QStringLiteral("VERIFIED"), TFieldType::Boolean, 0,
                               QStringLiteral("Verified")),
        TFieldChange::AddField(QStringLiteral("ADDEDBY"), TFieldType::Integer, 0, QStringLiteral("Added By")),
        TFieldChange::AddField(QStringLiteral("CHANGEDBY"), TFieldType::Integer, 0,
                               QStringLiteral("Changed By"))};
    to13.NewMajor = 1;
    to13.NewMinor = 3;

    // "YEAR" became "PUBYEAR" (a table at 1.2 passes through both steps in one opening).
    TUpgradeStep to14;
    // Starts from exactly the version that to13 leaves behind; if the two numbers drifted apart, a
    // table at 1.2 would stop halfway. The rename can wait until here because to13 does not touch
    // YEAR.
    to14.Applies = TUpgradeStep::AtVersion(1, 3);
    to14.Changes = {TFieldChange::RenameField(QStringLiteral("YEAR"), QStringLiteral("PUBYEAR"))};
    to14.NewMajor = 1;
    to14.NewMinor = 4;

    return TTableSpec{d, {to13, to14}};
}

QVector<TTableSpec> TdmLibrary::TableSpecs() const {
    return {LibraryTableSpec()};
}

// The caller owns the table object. Both handlers are attached before it is handed over, so
// whoever opens it gets the same defaults and numbering.
std::unique_ptr<TTable> TdmLibrary::NewLibraryTable() const {
    auto t = TTableFactory::New(m_db, LibraryTableSpec().Def);
    t->OnNewRecord.append(&TdmLibrary::tblLibraryNewRecord);
    // The globals outlive every table object; the user is read when the item is saved.
    t->BeforePost.append([g = &m_g](TTable& table) { tblLibraryBeforePost(table, g->CurrentUserId); });
    return t;
}

// ITEMID is left alone here: the number is given at the save, so an item that is begun and then
// cancelled uses none up.
void TdmLibrary::tblLibraryNewRecord(TTable& table) {
    table[QStringLiteral("MEDIA")].SetValue(QStringLiteral("Book"));
    table[QStringLiteral("ACQUIRED")].SetValue(QDate::currentDate());
}

// A record is numbered in two cases: its ITEMID reads as 0, or it is being inserted with a number
// that is already in the table. In both cases it also gets CREATED and ADDEDBY; otherwise those
// two keep their values, while UPDATED and CHANGEDBY are set on every save.
void TdmLibrary::tblLibraryBeforePost(TTable& table, int userId) {
    // Read once, so that an item numbered in this save gets the same moment in CREATED and
    // UPDATED.
    const QDateTime now = QDateTime::currentDateTime();
    TField& itemId = table[QStringLiteral("ITEMID")];
    bool number = itemId.AsInteger() == 0;
    // Another copy of the program may have saved an item with the number this one was given
    // before its save failed; the next try then takes a fresh number instead of failing again.
    if (!number && table.State() == TDataSetState::Insert)
        number = table.Database()
                     .ScalarQuery(QStringLiteral("SELECT count(*) FROM QVLibrry WHERE ITEMID = ?"),
                                  {itemId.Value()})
                     .toInt() > 0;
    if (number) {
        // The highest number in use, whatever was deleted below it.
        const QVariant highest = table.Database().ScalarQuery(
            QStringLiteral("SELECT ITEMID FROM QVLibrry WHERE (ITEMID > 0) ORDER BY ITEMID DESC LIMIT 1"));
        // With items 1, 2 and 5 in the table the next one gets 6, and the gap at 3 and 4 stays
        // open. In a table without items the query gives null and numbering starts at 1.
        itemId.SetValue(highest.isNull() ? 1 : highest.toInt() + 1);
        table[QStringLiteral("CREATED")].SetValue(now);
        table[QStringLiteral("ADDEDBY")].SetValue(userId);
    }
    table[QStringLiteral("UPDATED")].SetValue(now);
    table[QStringLiteral("CHANGEDBY")].SetValue(userId);
}
