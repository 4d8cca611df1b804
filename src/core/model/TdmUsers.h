#pragma once

#include "core/model/TDataModule.h"

#include <memory>

class TQVGlobals;
class TTable;
class TdmDatabase;

// The program users of a dataset: the users table, its first administrator, the protection
// of passwords and the check of a login. Made before the login, so it creates its table as
// soon as it is made.
class TdmUsers : public TDataModule {
public:
    TdmUsers(TdmDatabase& db, TQVGlobals& globals);

    QString ModuleName() const override { return QStringLiteral("TdmUsers"); }
    QVector<TTableSpec> TableSpecs() const override;
    // Looks in the older locations, creates or upgrades the table, adds the first
    // administrator to a new table and protects passwords still kept in the clear.
    void CreateTables() override;

    // A new, closed table object on the users table with labels and rules; the caller owns it.
    std::unique_ptr<TTable> NewUsersTable() const;

    // Checks a login. The name compares with case, the password without. On success the
    // program-wide user values are set and true is returned.
    bool Login(const QString& userName, const QString& password);
    // Whether a user "ADMIN" exists and still has the initial password.
    bool AdminHasInitialPassword() const;
    // Protects every stored password that is still in the clear; returns how many.
    int ProtectPlainPasswords();

    // The protected form of a password: a salted one-way hash of its upper-case text.
    static QString ProtectPassword(const QString& password);
    static bool IsProtected(const QString& stored);
    // Whether a typed password matches a stored value (protected, or an older clear value).
    static bool PasswordMatches(const QString& stored, const QString& typed);

    static TTableDef UsersTableDef();
    // The database file in which older versions kept the users table beside the program.
    static QString OlderUsersFile(const QString& folder);

    static constexpr const char* TableName = "QVUsers";
    static constexpr int PasswordSize = 128;

private:
    void moveFromOlderLocations();

    TQVGlobals& m_g;
};
