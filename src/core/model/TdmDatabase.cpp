#include "core/model/TdmDatabase.h"

#include "core/model/TSGlobal.h"

#include "core/model/TQuery.h"
#include <QFileInfo>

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
    m_onServer = false;
    m_session = std::make_unique<TDatasetSession>(folder);
}

void TdmDatabase::OpenServerDataset(const QString& folder, const TServerLocation& server) {
    OpenServer(server.ConnectionText());
    m_folder = folder;
    m_onServer = true;
    m_session = std::make_unique<TDatasetSession>(folder);
}

void TdmDatabase::Close() {
    m_session.reset();
    m_onServer = false;
    TDatabase::Close();
}

bool TdmDatabase::FolderHoldsData(const QString& folder) {
    const QString file = DatabaseFileName(folder);
    if (!QFileInfo(file).isFile())
        return false;
    // A look that neither creates nor changes anything.
    try {
        const auto tables = ReadFileTableVersions(file);
        return std::any_of(tables.cbegin(), tables.cend(), [](const TTableVersion& t) {
            return t.Name.compare(QLatin1String(PeopleTable), Qt::CaseInsensitive) == 0;
        });
    } catch (const EQvError&) {
        return false;
    }
}
