/*
 * Small functions without shared state: version numbers, path texts, the media file lookup and a
 * check of the account's rights. ParseVersion turns text into four numbers that the comparing and
 * formatting functions take by index. The path functions build on one another, so JoinPath leaves
 * the separator to WithTrailingSeparator, and FindMediaFile joins through JoinPath.
 */
#include "core/model/TSGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <grp.h>
#include <unistd.h>
#include <vector>

TVersion ParseVersion(const QString& text) {
    TVersion v{0, 0, 0, 0};
    const QStringList pieces = text.split(QLatin1Char('.'));
    // "2.x.7" gives 2, 0, 7, 0, and a fifth piece is ignored.
    for (int i = 0; i < 4 && i < pieces.size(); ++i) {
        bool ok = false;
        const uint n = pieces[i].trimmed().toUInt(&ok);
        v[i] = ok ? n : 0;
    }
    return v;
}

QString FormatVersion(const TVersion& v) {
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

QString FormatVersion3(const TVersion& v) {
    return QStringLiteral("%1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]);
}

bool IsLaterDataset(const TVersion& dataset, const TVersion& program) {
    // 2.0 is later than 1.9, but 1.9.5 is not later than 1.9.0: release and build do not count.
    return dataset[0] > program[0] || (dataset[0] == program[0] && dataset[1] > program[1]);
}

int CompareVersions(const TVersion& a, const TVersion& b) {
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

QString BackupStamp(const QString& productPrefix, const QDateTime& at) {
    return productPrefix + at.toString(QStringLiteral("yyMMddhhmmss"));
}

QString FindMediaFile(const QString& path, const QString& mediaFolder) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    if (mediaFolder.isEmpty())
        return path;
    // Older records may hold Windows paths; the file name is what counts.
    QString name = path;
    // Qt takes a backslash for part of the name on this platform, so C:\Pics\a.jpg must become
    // C:/Pics/a.jpg before fileName() can give a.jpg.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = QFileInfo(name).fileName();
    const QString candidate = JoinPath(mediaFolder, name);
    return QFileInfo::exists(candidate) ? candidate : path;
}

bool IsWindowsAdmin() {
    if (geteuid() == 0)
        return true;
    // Asked with size zero, getgroups only returns the count; the second call fills the list.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (getgroups(count, groups.data()) < 0)
        return false;
    for (gid_t gid : groups) {
        // A group number without an entry gives null and is passed over.
        if (const group* g = getgrgid(gid)) {
            const QString name = QString::fromLocal8Bit(g->gr_name);
            if (name == QLatin1String("sudo") || name == QLatin1String("admin") ||
                name == QLatin1String("wheel"))
                return true;
        }
    }
    return false;
}

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    return WithTrailingSeparator(folder) + name;
}

QString WithTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool SameFolder(const QString& a, const QString& b) {
    const auto clean = [](const QString& f) {
        // Relative paths are resolved against the current directory; symbolic links are not
        // followed.
        return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(f)).absoluteFilePath());
    };
    return clean(a) == clean(b);
}

QString WithoutTrailingSeparator(const QString& folder) {
    QString f = folder;
    // The length check keeps the root folder "/" from becoming empty.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}
