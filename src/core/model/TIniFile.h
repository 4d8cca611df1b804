#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// A settings file read whole into memory and written whole.
// Section and key names compare without regard to case, but keep the spelling they were
// first written with. Booleans are stored as "1"/"0" and read as integers (non-zero is true).
class TIniFile {
public:
    explicit TIniFile(const QString& fileName = QString());

    const QString& FileName() const { return m_fileName; }
    // The file the next UpdateFile writes (what was read stays): a copy of the settings elsewhere.
    void SetFileName(const QString& fileName) { m_fileName = fileName; }

    // Reads the file. A missing file is not an error (all reads give their defaults).
    // Returns false with ErrorString() set when the file exists but cannot be read;
    // the contents are then empty.
    bool Load();
    // Writes the whole file atomically, every write and the flush checked; on failure the old
    // file stays as it was and ErrorString() says why ("Unable to save settings to …: No space
    // left on device").
    bool UpdateFile();
    QString ErrorString() const { return m_error; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList Sections() const;
    QStringList ReadSection(const QString& section) const; // the keys, in file order

    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    int ReadInteger(const QString& section, const QString& key, int def = 0) const;
    bool ReadBool(const QString& section, const QString& key, bool def = false) const;
    double ReadFloat(const QString& section, const QString& key, double def = 0.0) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);

    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    void Clear();

    // Text form of the whole file, as it would be written.
    QString ToText() const;
    void FromText(const QString& text);
    // Reads the bytes of a file: each line as UTF-8 when it is valid UTF-8, otherwise as an
    // older single-byte text, so that one stray byte spoils nothing beyond its own line.
    void FromBytes(const QByteArray& bytes);

    // Takes into this file (as read from disk just now) the values that `ours` changed since
    // `before` (what this program last read or wrote): whatever another program changed
    // meanwhile stays, unless this one changed the same value. A list section (one with a
    // "Count") goes as a whole.
    void MergeChanges(const TIniFile& before, const TIniFile& ours);
    // Where the stored file holds a value of this one's keys (a list: the whole section), takes
    // the stored value: what a program knows of a file it has just read.
    void TakeStoredValues(const TIniFile& stored);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QVector<Entry> entries;
        QHash<QString, qsizetype> index; // by the case-folded key
        const Entry* find(const QString& key) const;
        void set(const QString& key, const QString& value);
        void reindex();
    };
    void setValue(const QString& section, const QString& key, const QString& value);

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    const Entry* findEntry(const QString& section, const QString& key) const;

    QString m_fileName;
    QString m_error;
    QVector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // by the case-folded name
    void reindexSections();
};
