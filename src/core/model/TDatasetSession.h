#pragma once

#include <QString>
#include <QStringList>

// Marks a dataset as open in this program for as long as the object lives: a file
// ".qvsession-<host>-<process>-<n>" in the dataset folder, locked while the dataset is open and
// naming who has it open. Work that replaces the dataset's files (a restore) asks first which
// other programs have it open; a program that stopped without closing leaves a file no lock
// holds, and the next look takes it away.
class TDatasetSession {
public:
    // A folder that cannot take the file (a read-only share) simply has no mark.
    explicit TDatasetSession(const QString& folder);
    ~TDatasetSession();
    TDatasetSession(const TDatasetSession&) = delete;
    TDatasetSession& operator=(const TDatasetSession&) = delete;

    // The user logged in, to be named to the others.
    void SetUser(const QString& user);
    QString FileName() const { return m_fileName; }

    // Those that have the dataset in the folder open, other than the mark ownFile, each as
    // "ADMIN on office-pc (process 1234)".
    static QStringList OthersOpen(const QString& folder, const QString& ownFile = QString());

private:
    void write();

    QString m_fileName;
    QString m_user;
    int m_fd = -1;
};
