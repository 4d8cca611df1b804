/*
 * Sets up the users table of a dataset and checks logins against it. The constructor runs
 * CreateTables, which brings in a table from older locations, creates or upgrades it, adds ADMIN
 * if it is new, and last hashes passwords still in clear text. Passwords are hashed either by the
 * BeforePost handler of NewUsersTable or, for rows already stored, by ProtectPlainPasswords.
 * Hashing and checking both upper-case the text first and must stay in step. Login changes the
 * user values in m_g only on success.
 */
#include "core/model/TdmUsers.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSGlobal.h"
#include "core/model/TTable.h"
#include "core/model/TTableCopy.h"
#include "core/model/TTableFactory.h"
#include "core/model/TdmDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <sodium.h>

namespace {

// The SQL texts below spell these column names out, so a rename has to change both.
const QString USERID = QStringLiteral("USERID");
const QString USERNAME = QStringLiteral("USERNAME");
const QString USERPASS = QStringLiteral("USERPASS");
const QString ADMIN = QStringLiteral("ADMIN");

// sodium_init may be called repeatedly: it returns 1 when the library is already running, and only
// a negative result is a failure.
void requireSodium() {
    if (sodium_init() < 0)
        throw EQvError(QStringLiteral("The password library could not be started"));
}

} // namespace

TdmUsers::TdmUsers(TdmDatabase& db, TQVGlobals& globals) : TDataModule(db), m_g(globals) {
    TdmUsers::CreateTables();
}

TTableDef TdmUsers::UsersTableDef() {
    TTableDef def;
    def.TableName = QLatin1String(TableName);
    def.AddHidden(USERID, TFieldType::AutoInc)
        .Add(USERNAME, TFieldType::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "User Name"))
        .Add(USERPASS, TFieldType::String, PasswordSize, QT_TRANSLATE_NOOP("TFieldDef", "Password"))
        .Add(ADMIN, TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Administrator"));
    def.AddIndex(QString(), USERID, ixPrimary).AddIndex(USERNAME, USERNAME, ixCaseInsensitive);
    def.Major = 1;
    def.Minor = 2;
    return def;
}

QVector<TTableSpec> TdmUsers::TableSpecs() const {
    TUpgradeStep names;
    names.Applies = TUpgradeStep::AtVersion(1, 1);
    names.Changes = {TFieldChange::RenameField(QStringLiteral("NAME"), USERNAME),
                     TFieldChange::RenameField(QStringLiteral("PASSWORD"), USERPASS)};
    names.NewMajor = 1;
    names.NewMinor = 2;
    // Older tables kept the clear password in eight characters; the protected form needs room.
    TUpgradeStep width;
    // The column size decides, because this step leaves the version at 1.2. A 1.2 table with eight
    // characters matches; one with 128 does not, so the step is not repeated. A table that still
    // calls the column PASSWORD has no USERPASS to find, so the rename has to be listed first.
    width.Applies = [](int major, int minor, const TTableDef& stored) {
        const TFieldDef* f = stored.Find(USERPASS);
        return major == 1 && minor <= 2 && f && f->Size < PasswordSize;
    };
    width.Changes = {TFieldChange::RetypeField(USERPASS, TFieldType::String, PasswordSize)};
    width.NewMajor = 1;
    width.NewMinor = 2;
    return {TTableSpec{UsersTableDef(), {names, width}}};
}

QString TdmUsers::OlderUsersFile(const QString& folder) {
    return JoinPath(folder, QStringLiteral("QVUsers.db"));
}

// Works in two hops: from the program folder to the application-data folder, then from there to
// the dataset. The SameFolder tests keep a file from being copied onto itself and, in the first
// hop, from being deleted afterwards as the old copy.
void TdmUsers::moveFromOlderLocations() {
    const QString datasetFolder = static_cast<TdmDatabase&>(m_db).Folder();
    const QString programFile = OlderUsersFile(m_g.ProgramFolder);
    const QString appFile = OlderUsersFile(m_g.AppDataFolder);
    if (!m_g.ProgramFolder.isEmpty() && !m_g.AppDataFolder.isEmpty() && QFileInfo::exists(programFile) &&
        !SameFolder(m_g.ProgramFolder, m_g.AppDataFolder)) {
        {
            // The enclosing block ends both connections before the files are deleted and before
            // the name QVUsersAppData is used again below. If the copy throws, the deletion is not
            // reached.
            TDatabase from(QStringLiteral("QVUsersProgram"));
            TDatabase to(QStringLiteral("QVUsersAppData"));
            from.OpenFile(programFile);
            if (from.TableExists(QLatin1String(TableName))) {
                to.OpenFile(appFile);
                CopyTable(from, to, QLatin1String(TableName));
            }
        }
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(programFile + suffix);
    }
    if (!m_g.AppDataFolder.isEmpty() && QFileInfo::exists(appFile) &&
        !SameFolder(m_g.AppDataFolder, datasetFolder)) {
        // The copy in the application-data folder stays for the next dataset.
        TDatabase from(QStringLiteral("QVUsersAppData"));
        from.OpenFile(appFile);
        if (from.TableExists(QLatin1String(TableName)))
            CopyTable(from, m_db, QLatin1String(TableName));
    }
}

void TdmUsers::CreateTables() {
    // The steps after this branch write to the database, so a read-only dataset gets only the base
    // class's part.
    if (m_db.IsReadOnly()) {
        TDataModule::CreateTables();
        return;
    }
    if (!m_db.TableExists(QLatin1String(TableName)))
        moveFromOlderLocations();
    // Asked after the move but before the base class creates the table: one brought over from an
    // older file is not new and gets no additional ADMIN.
    const bool isNew = !m_db.TableExists(QLatin1String(TableName));
    TDataModule::CreateTables();
    if (isNew) {
        auto t = NewUsersTable();
        t->Open();
        // The values are set after Append, whose new-record handler makes ADMIN false. Post then
        // runs the BeforePost handler, so the initial password is stored hashed.
        t->Append();
        (*t)[USERNAME].SetValue(QStringLiteral("ADMIN"));
        (*t)[USERPASS].SetValue(m_g.Settings.InitialPassword);
        (*t)[ADMIN].SetValue(true);
        t->Post();
        t->Close();
        m_g.LastUser = QStringLiteral("ADMIN");
    }
    // Runs for new and existing tables alike, so clear passwords in a moved table are hashed too.
    ProtectPlainPasswords();
}

std::unique_ptr<TTable> TdmUsers::NewUsersTable() const {
    auto t = TTableFactory::New(m_db, UsersTableDef());
    t->OnNewRecord.append([](TTable& table) { table[ADMIN].SetValue(false); });
    // A typed or changed password is stored only in its protected form.
    t->BeforePost.append([](TTable& table) {
        // A value already hashed is left alone; hashing it again would make the real password
        // fail.
        TField& pass = table[USERPASS];
        if (!pass.IsNull() && !IsProtected(pass.AsString()))
            pass.SetValue(ProtectPassword(pass.AsString()));
    });
    return t;
}

// Each call draws a new salt, so two hashes of one password differ and must be checked with
// PasswordMatches, not compared as text. "Secret" and "SECRET" give the same input. The result has
// at most 127 characters, which fits PasswordSize.
QString TdmUsers::ProtectPassword(const QString& password) {
    requireSodium();
    const QByteArray text = password.toUpper().toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, text.constData(), static_cast<unsigned long long>(text.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw EQvError(QStringLiteral("There is not enough memory to protect the password"));
    return QString::fromLatin1(hash);
}

bool TdmUsers::IsProtected(const QString& stored) {
    // Only a well-formed hash counts, so that a typed password that merely looks like one is
    // still protected.
    if (!stored.startsWith(QLatin1String("$argon2")))
        return false;
    requireSodium();
    const QByteArray hash = stored.toLatin1();
    // -1 means the text is not a valid hash. A valid hash made with other limits gives 1 and still
    // counts as protected.
    return crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool TdmUsers::PasswordMatches(const QString& stored, const QString& typed) {
    if (!IsProtected(stored))
        return stored.compare(typed, Qt::CaseInsensitive) == 0;
    requireSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray text = typed.toUpper().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
}

int TdmUsers::ProtectPlainPasswords() {
    // Rows are collected first, so that the query is finished before the updates begin.
    QVector<QPair<qint64, QString>> plain;
    {
        auto q =
            m_db.OpenQuery(QStringLiteral("SELECT USERID, USERPASS FROM QVUsers WHERE USERPASS IS NOT NULL"));
        while (q->next())
            if (!IsProtected(q->value(1).toString()))
                plain.append({q->value(0).toLongLong(), q->value(1).toString()});
    }
    if (plain.isEmpty())
        return 0;
    TTransaction tx(m_db);
    for (const auto& p : plain)
        m_db.ExecQuery(QStringLiteral("UPDATE QVUsers SET USERPASS = ? WHERE USERID = ?"),
                       {ProtectPassword(p.second), p.first});
    tx.Commit();
    // The updates bypass the table objects, so the change is reported here, once it is committed.
    m_db.NoteChange(QLatin1String(TableName));
    return static_cast<int>(plain.size());
}

bool TdmUsers::Login(const QString& userName, const QString& password) {
    auto q = m_db.OpenQuery(QStringLiteral("SELECT USERID, USERPASS, ADMIN FROM QVUsers WHERE USERNAME = ? "
                                           "ORDER BY USERID"),
                            {userName});
    bool known = false;
    // Rows sharing a name are tried in USERID order, and the first whose password matches is
    // logged in.
    while (q->next()) {
        known = true;
        if (!PasswordMatches(q->value(1).toString(), password))
            continue;
        m_g.CurrentUserIsAdmin = q->value(2).toInt() != 0;
        m_g.LastUser = userName;
        m_g.CurrentUserId = q->value(0).toInt();
        return true;
    }
    if (!known) {
        // An unknown name costs as much as a wrong password, so that the time a refusal takes
        // does not tell which user names exist. The hash is of a random text nobody knows.
        static const QString unknownUser =
            QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$Pl9M5gvMg0HVHWLV6f58jA$"
                           "VH3BFV7MvDrOSLpmpVF9LQ+3Bkkv4FGlbxugrF/1hUo");
        PasswordMatches(unknownUser, password);
    }
    return false;
}

bool TdmUsers::AdminHasInitialPassword() const {
    auto q = m_db.OpenQuery(QStringLiteral("SELECT USERPASS FROM QVUsers WHERE USERNAME = 'ADMIN'"));
    // Stored hashes are salted, so the comparison cannot be part of the SQL.
    while (q->next())
        if (PasswordMatches(q->value(0).toString(), m_g.Settings.InitialPassword))
            return true;
    return false;
}
