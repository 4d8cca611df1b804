#include "core/model/TFileSwap.h"

#include "core/model/EQvError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// A plain rename: never a copy, which could leave half a file behind.
bool move(const QString& from, const QString& to, QString& error) {
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        error = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

bool exists(const QString& path) {
    // A dangling link counts too: it is moved aside like any other entry.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

void TFileSwap::Replace(const QString& newFile, const QString& target, const QString& aside) {
    m_changes.append({newFile, target, aside});
}

void TFileSwap::Remove(const QString& target, const QString& aside) {
    m_changes.append({QString(), target, aside});
}

void TFileSwap::Commit() {
    struct TDone {
        QString aside; // where the old file went; empty when there was none
        bool placed = false;
    };
    QVector<TDone> done;
    QString error;
    QString failed;
    for (int i = 0; i < m_changes.size() && failed.isEmpty(); ++i) {
        const TChange& c = m_changes[i];
        TDone d;
        if (exists(c.target)) {
            if (!move(c.target, c.aside, error)) {
                failed = c.target;
                break;
            }
            d.aside = c.aside;
        }
        done.append(d);
        if (!c.from.isEmpty()) {
            if (!move(c.from, c.target, error)) {
                failed = c.target;
                break;
            }
            done.last().placed = true;
        }
    }
    if (failed.isEmpty())
        return;
    // Back as it was, last change first.
    for (int i = static_cast<int>(done.size()) - 1; i >= 0; --i) {
        const TChange& c = m_changes[i];
        QString ignored;
        if (done[i].placed)
            move(c.target, c.from, ignored);
        if (!done[i].aside.isEmpty())
            move(done[i].aside, c.target, ignored);
    }
    throw EQvError(
        QCoreApplication::translate("TFileSwap", "Unable to put %1 in place:\n%2").arg(failed, error));
}
