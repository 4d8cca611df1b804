#pragma once

#include <QString>

class TIniFile;

// Where a dataset's tables are kept when they are on a database server: the server, the
// database on it and the login. A dataset folder names it in its QVDATA.INI ("[Server]"), the
// password sealed for the user of this computer, never in the clear; the folder keeps the
// dataset's settings and backups as it does for a dataset kept in a file.
struct TServerLocation {
    QString Host; // a name, an address, or the folder of the server's Unix socket
    int Port = 5432;
    QString Database;
    QString User;
    QString Password;      // in the clear while the program runs only
    QString CaCertificate; // the certificate the server's is checked against, when not local

    static constexpr const char* Section = "Server";

    // A dataset is on a server when its record names a database there.
    bool IsSet() const { return !Database.trimmed().isEmpty(); }
    // A server on this computer (its socket, or the loopback address) is reached without TLS
    // when it offers none; any other is reached over TLS only, its certificate verified
    // against its name.
    bool IsLocal() const;
    // Empty when the location can be tried, else what is missing.
    QString Check() const;
    // How the engine reaches it: every value quoted, so that what was typed stays one value.
    QString ConnectionText() const;
    // For messages: "database on host:port".
    QString Describe() const;

    // Read from and written into a dataset's record; the password is unsealed and sealed with
    // the key of this computer's user (secretsFolder). A sealed password that cannot be opened
    // here is read as empty (it is asked for again); error says why.
    static TServerLocation Read(const TIniFile& record, const QString& secretsFolder,
                                QString* error = nullptr);
    // False with error when the password could not be sealed (it is then not written at all).
    bool Write(TIniFile& record, const QString& secretsFolder, QString* error = nullptr) const;
    static void Erase(TIniFile& record);
    // The location a dataset folder's record names; not set when it names none.
    static TServerLocation OfFolder(const QString& folder, const QString& secretsFolder,
                                    QString* error = nullptr);
};
