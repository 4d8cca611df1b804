#include "core/model/TdmDatabase.h"

#include "core/model/TSGlobal.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

TdmDatabase::TdmDatabase() : TDatabase(QStringLiteral("QVDatabase")) {}

TdmDatabase::TdmDatabase(const QString& connectionName) : TDatabase(connectionName) {}

QString TdmDatabase::DatabaseFileName(const QString& folder) {
    return JoinPath(folder, QLatin1String(DatabaseFile));
}

void TdmDatabase::OpenDataset(const QString& folder) {
    const QString file = DatabaseFileName(folder);
    // A dataset this user may read but not change (a copy on a read-only share, a folder of
    // another user) is opened for looking only.
    const bool readOnly =
        QFileInfo::exists(file) && (!QFileInfo(file).isWritable() || !QFileInfo(folder).isWritable());
    OpenFile(file, readOnly);
    m_folder = folder;
    m_session = std::make_unique<TDatasetSession>(folder);
}

void TdmDatabase::Close() {
    m_session.reset();
    TDatabase::Close();
}

bool TdmDatabase::FolderHoldsData(const QString& folder) {
    const QString file = DatabaseFileName(folder);
    if (!QFileInfo(file).isFile())
        return false;
    // A look that neither creates nor changes anything.
    const QString name = QStringLiteral("QVDataProbe");
    bool holds = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(
                    QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = '%1' "
                                   "COLLATE NOCASE")
                        .arg(QLatin1String(PeopleTable))) &&
                q.next())
                holds = q.value(0).toInt() > 0;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return holds;
}
