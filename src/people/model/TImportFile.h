#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A delimited text file as spreadsheets and other programs write it: values separated by
// commas, semicolons or tabs (whichever the first line uses), quoted values that keep their
// separators, line breaks and doubled quotes, UTF-8 with or without a byte-order mark, or
// Windows-1252 when the bytes are not valid UTF-8.
class TImportFile {
public:
    struct TRecord {
        int Line = 0; // the line of the file the record begins on, from 1
        QStringList Values;
    };

    // Reads and splits the file; throws EQvError with the system's reason when it cannot be read.
    void Load(const QString& fileName);
    // Splits text already in memory (bytes as they would stand in a file).
    void Parse(const QByteArray& bytes);

    // Every record, the first line included; records whose values are all empty are left out.
    const QVector<TRecord>& Records() const { return m_records; }
    QChar Delimiter() const { return m_delimiter; }
    // Whether the bytes were not UTF-8 and were read as Windows-1252.
    bool ReadAsWindows1252() const { return m_windows1252; }
    int SkippedEmptyRecords() const { return m_skippedEmpty; }
    // The values of the first record: the column names when the file has them.
    QStringList FirstRecord() const { return m_records.isEmpty() ? QStringList() : m_records.first().Values; }

    // Decoding and splitting, for code that has text of its own.
    static QString Decode(const QByteArray& bytes, bool* windows1252 = nullptr);
    static QChar DetectDelimiter(const QString& text);

private:
    QVector<TRecord> m_records;
    QChar m_delimiter = QLatin1Char(',');
    bool m_windows1252 = false;
    int m_skippedEmpty = 0;
};
