#pragma once

#include <QString>
#include <QVector>

// Puts new files in the place of old ones as one step: every old file is first moved aside,
// then the new one moved in, and a failure on the way puts every file back as it was. The
// new files must lie on the same file system as their targets, so that each move is a rename.
class TFileSwap {
public:
    // The file newFile takes the place of target (which may not exist yet); the old file is
    // moved to aside, a free name on the same file system, where it stays after Commit (the
    // caller removes it).
    void Replace(const QString& newFile, const QString& target, const QString& aside);
    // The target is only moved aside (a file that must not outlive the old data).
    void Remove(const QString& target, const QString& aside);

    // Makes all changes or, throwing EQvError, none.
    void Commit();

private:
    struct TChange {
        QString from; // empty: nothing comes in
        QString target;
        QString aside;
    };
    QVector<TChange> m_changes;
};
