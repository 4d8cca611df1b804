#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <list>

struct zip;

// A ZIP archive of files stored under bare names, readable by any ZIP tool. Written as a
// whole (the file appears only once all of it is written), or read entry by entry with each
// entry's checksum verified. Failures throw EQvError; work stopped by a progress function
// throws EQvCancelled.
class TZipArchive {
public:
    using TProgress = std::function<bool(int percent)>;      // false stops the work
    using TByteProgress = std::function<bool(qint64 bytes)>; // bytes done in this entry

    TZipArchive() = default;
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    // Writing: the entries are compressed when the archive is committed.
    void Create(const QString& fileName);
    void AddFile(const QString& name, const QString& path);
    void AddData(const QString& name, const QByteArray& data);
    void Commit(const TProgress& progress = {});

    // Reading.
    void Open(const QString& fileName);
    const QStringList& EntryNames() const { return m_names; }
    // The entry of that name, compared without regard to case; -1 when there is none.
    int IndexOf(const QString& name) const;
    qint64 EntrySize(int index) const;
    // The whole entry, refused when it is larger than maxSize.
    QByteArray ReadEntry(int index, qint64 maxSize) const;
    // Writes the entry to the file (created or replaced).
    void ExtractEntry(int index, const QString& path, const TByteProgress& progress = {}) const;
    // Reads the entry through only to verify its checksum.
    void VerifyEntry(int index, const TByteProgress& progress = {}) const;

    void Close();
    QString FileName() const { return m_fileName; }

    // A name that stays inside whatever folder it is extracted to: no folders, no parent
    // references, no absolute or drive names, no control characters.
    static bool IsPlainName(const QString& name);

private:
    void readEntry(int index, const std::function<void(const char*, qint64)>& sink,
                   const TByteProgress& progress) const;
    QString error() const;

    zip* m_zip = nullptr;
    bool m_writing = false;
    QString m_fileName;
    QStringList m_names;
    std::list<QByteArray> m_buffers; // data of entries added from memory, alive until Commit
};
