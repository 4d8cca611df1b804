/*
 * Describes how to reach a PostgreSQL database: it is read from and written to one section of a
 * settings record and turned into a libpq connection text. The password passes through
 * TSecretStore in both directions, so the record receives it only in sealed form. IsLocal decides
 * how strictly the connection is encrypted. OfFolder loads a folder's settings file and leaves the
 * rest to Read.
 */
#include "core/model/TServerLocation.h"

#include "core/model/TIniFile.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSGlobal.h"
#include "core/model/TSecretStore.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TServerLocation", text);
}

QString section() {
    return QLatin1String(TServerLocation::Section);
}

// One value of a connection text: in single quotes, its quotes and backslashes escaped.
QString quoted(const QString& value) {
    QString v = value;
    // Backslashes go first, or those added for the quotes would be doubled again. The value a'b\c
    // becomes 'a\'b\\c'.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

bool TServerLocation::IsLocal() const {
    // An empty host or one starting with a slash means a Unix socket to libpq. Other names of this
    // same computer, such as its network name, count as remote and need a certificate.
    const QString h = Host.trimmed();
    return h.isEmpty() || h.startsWith(QLatin1Char('/')) ||
           h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           h == QLatin1String("127.0.0.1") || h == QLatin1String("::1");
}

// Gives the message for the first field that fails, or an empty text when all pass. The host may
// be empty, which means this computer.
QString TServerLocation::Check() const {
    if (Database.trimmed().isEmpty())
        return tr("Type the name of the database on the server.");
    if (User.trimmed().isEmpty())
        return tr("Type the name the program logs in to the server with.");
    if (Port < 1 || Port > 65535)
        return tr("The port must be a number from 1 to 65535.");
    return QString();
}

QString TServerLocation::ConnectionText() const {
    QStringList parts;
    auto add = [&parts](const char* key, const QString& value) {
        // A key that is left out falls back to libpq's own default, whereas an empty password or
        // certificate has nothing to say.
        if (!value.isEmpty())
            parts << QLatin1String(key) + QLatin1Char('=') + quoted(value);
    };
    add("host", Host.trimmed());
    add("port", QString::number(Port));
    add("dbname", Database.trimmed());
    add("user", User.trimmed());
    add("password", Password);
    if (IsLocal()) {
        // Tries TLS first and goes on without it when the server does not offer it.
        add("sslmode", QStringLiteral("prefer"));
    } else {
        // Another computer: only over TLS, and only to the server the certificate names.
        add("sslmode", QStringLiteral("verify-full"));
        add("sslrootcert", CaCertificate.trimmed());
    }
    // In seconds; without it, a host that does not answer could hold up the connection for as long
    // as the system's own timeout.
    add("connect_timeout", QStringLiteral("10"));
    add("application_name", QStringLiteral("Quorvel"));
    return parts.join(QLatin1Char(' '));
}

QString TServerLocation::Describe() const {
    const QString host = Host.trimmed().isEmpty() ? QStringLiteral("localhost") : Host.trimmed();
    return tr("%1 on %2:%3").arg(Database.trimmed(), host).arg(Port);
}

TServerLocation TServerLocation::Read(const TIniFile& record, const QString& secretsFolder, QString* error) {
    TServerLocation l;
    l.Host = record.ReadString(section(), QStringLiteral("Host"));
    // 5432 is PostgreSQL's standard port.
    l.Port = record.ReadInteger(section(), QStringLiteral("Port"), 5432);
    l.Database = record.ReadString(section(), QStringLiteral("Database"));
    l.User = record.ReadString(section(), QStringLiteral("User"));
    l.CaCertificate = record.ReadString(section(), QStringLiteral("CACertificate"));
    const QString sealed = record.ReadString(section(), QStringLiteral("Password"));
    // Having no password stored is not an error. The error text is set only on a failure, so the
    // caller has to start with an empty one.
    if (!sealed.isEmpty()) {
        if (!TSecretStore::IsProtected(sealed)) {
            // Never taken from the file in the clear: it would have been written there by hand.
            if (error)
                *error = tr("The server password in the dataset's settings is not sealed; type it again.");
        } else {
            TSecretStore secrets(secretsFolder);
            // When this fails the password stays empty, but the other fields are still returned.
            l.Password = secrets.Unprotect(sealed);
            if (error && !secrets.ErrorString().isEmpty())
                *error = secrets.ErrorString();
        }
    }
    return l;
}

bool TServerLocation::Write(TIniFile& record, const QString& secretsFolder, QString* error) const {
    // Sealing comes before the record is touched, so a failure returns with the old section
    // intact.
    QString sealed;
    if (!Password.isEmpty()) {
        TSecretStore secrets(secretsFolder);
        sealed = secrets.Protect(Password);
        if (sealed.isEmpty()) {
            if (error)
                *error = tr("The server password could not be stored safely:\n%1").arg(secrets.ErrorString());
            return false;
        }
    }
    // Clears the old section first, because a password or certificate that is now empty is not
    // written below and its former value would remain.
    Erase(record);
    record.WriteString(section(), QStringLiteral("Host"), Host.trimmed());
    record.WriteInteger(section(), QStringLiteral("Port"), Port);
    record.WriteString(section(), QStringLiteral("Database"), Database.trimmed());
    record.WriteString(section(), QStringLiteral("User"), User.trimmed());
    if (!sealed.isEmpty())
        record.WriteString(section(), QStringLiteral("Password"), sealed);
    if (!CaCertificate.trimmed().isEmpty())
        record.WriteString(section(), QStringLiteral("CACertificate"), CaCertificate.trimmed());
    // Only the record in memory has changed; saving it is left to the caller.
    return true;
}

void TServerLocation::Erase(TIniFile& record) {
    record.EraseSection(section());
}

TServerLocation TServerLocation::OfFolder(const QString& folder, const QString& secretsFolder,
                                          QString* error) {
    TIniFile record(JoinPath(folder, QLatin1String(TQVGlobals::DatasetSettingsFile)));
    // A folder whose settings cannot be loaded gives a default location and leaves the error text
    // untouched.
    if (!record.Load())
        return {};
    return Read(record, secretsFolder, error);
}
