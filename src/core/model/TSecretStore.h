#pragma once

#include <QString>

// Keeps secrets (the SMTP password) out of the settings file in the clear.
// Values are sealed with a random key kept in a file that only the user can read
// ("QV.key" in the application-data folder). A value without the sealed prefix is an older
// clear-text value: Unprotect() returns it as it is, and the next save seals it.
class TSecretStore {
public:
    explicit TSecretStore(const QString& folder);

    // Empty stays empty. Returns an empty string and sets ErrorString() when the key cannot be
    // made or read.
    QString Protect(const QString& clearText);
    // Returns the clear text; an older clear value is returned unchanged; a sealed value that
    // cannot be opened (key lost or value damaged) gives an empty string and ErrorString().
    QString Unprotect(const QString& stored);

    static bool IsProtected(const QString& stored);
    QString KeyFile() const;
    QString ErrorString() const { return m_error; }

private:
    bool loadKey(bool create);

    QString m_folder;
    QByteArray m_key;
    QString m_error;
};
