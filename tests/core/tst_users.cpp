/*
 * Builds TdmUsers on a new dataset folder and checks what its constructor leaves in QVUsers and
 * what Login writes into the shared globals. The constructor does the heavy work: it creates the
 * table with an administrator, upgrades an older layout or takes over an older file. Settings and
 * older data must therefore be in place before it runs. The init slot gives each test and each
 * data row its own folders, globals and open database, and cleanup closes the database again.
 */
#include "QvTest.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TdmDatabase.h"
#include "core/model/TdmUsers.h"

// Program users: the first administrator, protected passwords, logins, the older layout and
// the older locations of the table.
class TestUsers : public QObject {
    Q_OBJECT

private:
    // Declared before the database, so it is destroyed after it and the folder is not removed
    // under an open file.
    QTemporaryDir m_dir;
    // Counts up before each test, which keeps the folders of the runs apart inside the one
    // temporary directory.
    int m_run = 0;
    TQVGlobals m_g;
    std::unique_ptr<TdmDatabase> m_db;

    // In the first run path("dataset") is run1/dataset below the temporary directory. A trailing
    // slash in the name is kept.
    QString path(const QString& name) const {
        return m_dir.filePath(QStringLiteral("run%1/%2").arg(m_run).arg(name));
    }
    QVariant scalar(const QString& sql) { return m_db->ScalarQuery(sql); }

    // A users table of the older layout (1.1: NAME and PASSWORD, eight characters) in a file.
    static void makeOlderTable(TDatabase& db) {
        // The database is a parameter because the old table is needed both in the dataset itself
        // and in a separate file.
        TTableDef old;
        old.TableName = QStringLiteral("QVUsers");
        old.Add(QStringLiteral("USERID"), TFieldType::AutoInc)
            .Add(QStringLiteral("NAME"), TFieldType::String, 20)
            .Add(QStringLiteral("PASSWORD"), TFieldType::String, 8)
            .Add(QStringLiteral("ADMIN"), TFieldType::Boolean);
        old.AddIndex(QString(), QStringLiteral("USERID"), ixPrimary);
        // Marks the layout as the older one; the upgrade test expects to find 2 here afterwards.
        old.Minor = 1;
        db.CreateTable(old);
        // ANNE gets USERID 1 and is the administrator, bob gets 2 and is not. The passwords go in
        // as readable text, which the upgrade has to replace.
        db.ExecQuery(
            QStringLiteral("INSERT INTO QVUsers (NAME, PASSWORD, ADMIN) VALUES ('ANNE', 'secret', 1), "
                           "('bob', 'pw', 0)"));
    }

private Q_SLOTS:
    void init() {
        ++m_run;
        // Fresh globals, so that neither a login nor an initial password set by the previous test
        // carries over.
        m_g = TQVGlobals();
        m_g.ProgramFolder = path(QStringLiteral("program/"));
        m_g.AppDataFolder = path(QStringLiteral("appdata"));
        for (const char* f : {"program", "appdata", "dataset"})
            QDir().mkpath(path(QLatin1String(f)));
        // The dataset is opened empty. The users table appears when a test makes the older one or
        // constructs TdmUsers.
        m_db = std::make_unique<TdmDatabase>();
        m_db->OpenDataset(path(QStringLiteral("dataset")));
    }
    void cleanup() { m_db.reset(); }

    void newTableHasAdminWithConfiguredPassword() {
        // Has to be set before TdmUsers is constructed, because the first administrator's password
        // is taken from it there.
        m_g.Settings.InitialPassword = QStringLiteral("Open-Sesame");
        TdmUsers users(*m_db, m_g);
        // The constructor already proposes the new administrator as the last user, before anyone
        // has logged in.
        QCOMPARE(m_g.LastUser, QStringLiteral("ADMIN"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVUsers")).toInt(), 1);
        const QString stored = scalar(QStringLiteral("SELECT USERPASS FROM QVUsers")).toString();
        QVERIFY(TdmUsers::IsProtected(stored));
        // Case is ignored, so a stored value merely changed to capitals would be caught as well.
        QVERIFY(!stored.contains(QStringLiteral("Sesame"), Qt::CaseInsensitive));
        QCOMPARE(scalar(QStringLiteral("SELECT ADMIN FROM QVUsers")).toInt(), 1);
        QVERIFY(users.AdminHasInitialPassword());
        // The password was configured with capitals and is accepted without them.
        QVERIFY(users.Login(QStringLiteral("ADMIN"), QStringLiteral("open-sesame")));
        QVERIFY(m_g.CurrentUserIsAdmin);
        QCOMPARE(m_g.CurrentUserId, 1);
        QCOMPARE(TdmUsers::UsersTableDef().Find(QStringLiteral("USERPASS"))->Size, TdmUsers::PasswordSize);
    }

    // Passwords are compared without regard to case, names with it. The rows use the default
    // initial password, which holds because init resets the settings.
    void login_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact") << "ADMIN"
                               << "tovik" << true;
        QTest::newRow("password in another case") << "ADMIN"
                                                  << "TOVIK" << true;
        QTest::newRow("name in lower case") << "admin"
                                            << "tovik" << false;
        QTest::newRow("wrong password") << "ADMIN"
                                        << "tovi" << false;
        QTest::newRow("unknown user") << "NOBODY"
                                      << "tovik" << false;
    }
    void login() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        TdmUsers users(*m_db, m_g);
        // These marks are set after the constructor, which itself writes LastUser. An outcome
        // other than "EARLIER" can then come only from Login.
        m_g.CurrentUserId = 0;
        m_g.CurrentUserIsAdmin = false;
        m_g.LastUser = QStringLiteral("EARLIER");
        QCOMPARE(users.Login(name, password), accepted);
        // A refusal, for an unknown name as for a wrong password, leaves no trace of the name.
        QCOMPARE(m_g.CurrentUserId, accepted ? 1 : 0);
        QCOMPARE(m_g.CurrentUserIsAdmin, accepted);
        QCOMPARE(m_g.LastUser, accepted ? name : QStringLiteral("EARLIER"));
    }

    void changedPasswordIsProtectedAndHintGoes() {
        TdmUsers users(*m_db, m_g);
        auto t = users.NewUsersTable();
        QCOMPARE((*t)[QStringLiteral("USERNAME")].DisplayLabel(), QStringLiteral("User Name"));
        QVERIFY(!(*t)[QStringLiteral("USERID")].Visible());
        t->SetIndexName(QStringLiteral("USERNAME"));
        t->Open();
        // The new table holds one record, so the edit falls on the administrator.
        t->Edit();
        (*t)[QStringLiteral("USERPASS")].SetValue(QStringLiteral("newpass"));
        t->Post();
        // Posting puts the protected value back into the field itself, in place of the typed text.
        QVERIFY(TdmUsers::IsProtected((*t)[QStringLiteral("USERPASS")].AsString()));
        QVERIFY(!users.AdminHasInitialPassword());
        QVERIFY(users.Login(QStringLiteral("ADMIN"), QStringLiteral("NewPass")));
        t->Append();
        // A new user starts as an ordinary one, with a definite false and not a null.
        QCOMPARE((*t)[QStringLiteral("ADMIN")].Value(), QVariant(false));
        (*t)[QStringLiteral("USERNAME")].SetValue(QStringLiteral("CLERK"));
        (*t)[QStringLiteral("USERPASS")].SetValue(QStringLiteral("desk"));
        t->Post();
        QVERIFY(users.Login(QStringLiteral("CLERK"), QStringLiteral("DESK")));
        // A typed password that only looks like a protected value is protected all the same.
        t->Edit();
        (*t)[QStringLiteral("USERPASS")].SetValue(QStringLiteral("$argon2id$not-a-hash"));
        // The table still stands on CLERK. If the prefix were taken as proof, the typed text would
        // be stored unhashed and the login below would have no hash to match.
        t->Post();
        QVERIFY(users.Login(QStringLiteral("CLERK"), QStringLiteral("$ARGON2ID$NOT-A-HASH")));
        QVERIFY(!m_g.CurrentUserIsAdmin);
        // The second record of the table, after the administrator's 1.
        QCOMPARE(m_g.CurrentUserId, 2);
    }

    void olderLayoutIsUpgradedAndProtected() {
        // Must come before TdmUsers; otherwise the constructor would create a new table and there
        // would be nothing to upgrade.
        makeOlderTable(*m_db);
        TdmUsers users(*m_db, m_g);
        const TTableDef now = m_db->ReadTableDef(QStringLiteral("QVUsers"));
        QCOMPARE(now.Minor, 2);
        // The columns are renamed in place: NAME was at position 1 and PASSWORD at 2. The second
        // one also grows from eight characters to hold a hash.
        QCOMPARE(now.Fields[1].Name, QStringLiteral("USERNAME"));
        QCOMPARE(now.Fields[2].Name, QStringLiteral("USERPASS"));
        QCOMPARE(now.Fields[2].Size, TdmUsers::PasswordSize);
        // The old table had its primary index alone; the upgrade adds one.
        QCOMPARE(now.Indexes.size(), 2);
        // Both records must have been converted, not just the administrator's.
        QCOMPARE(
            scalar(QStringLiteral("SELECT count(*) FROM QVUsers WHERE USERPASS LIKE '$argon2%'")).toInt(), 2);
        QVERIFY(users.Login(QStringLiteral("ANNE"), QStringLiteral("SECRET")));
        QVERIFY(m_g.CurrentUserIsAdmin);
        QVERIFY(users.Login(QStringLiteral("bob"), QStringLiteral("pw")));
        // The login of bob replaces the rights that ANNE's login had just set.
        QVERIFY(!m_g.CurrentUserIsAdmin);
        QVERIFY(!users.AdminHasInitialPassword());
    }

    void olderLocationsAreMoved() {
        {
            // The block closes this database before TdmUsers has to move its file.
            TDatabase old(QStringLiteral("older"));
            old.OpenFile(TdmUsers::OlderUsersFile(m_g.ProgramFolder));
            makeOlderTable(old);
        }
        TdmUsers users(*m_db, m_g);
        // The file goes from the program folder to the application data folder, and its two users
        // are copied into the dataset.
        QVERIFY(!QFileInfo::exists(TdmUsers::OlderUsersFile(m_g.ProgramFolder)));
        QVERIFY(QFileInfo::exists(TdmUsers::OlderUsersFile(m_g.AppDataFolder)));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVUsers")).toInt(), 2);
        // Works only if the copied table was also brought to the newer layout.
        QVERIFY(users.Login(QStringLiteral("ANNE"), QStringLiteral("secret")));
        // The dataset's own table is used from now on; the application-data copy is not read again.
        m_db->ExecQuery(QStringLiteral("DELETE FROM QVUsers WHERE USERNAME = 'bob'"));
        // A second start on the same dataset: reading the moved file again would bring bob back
        // and make the count 2.
        TdmUsers again(*m_db, m_g);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVUsers")).toInt(), 1);
    }
};

QV_TEST_MAIN(TestUsers)
#include "tst_users.moc"
