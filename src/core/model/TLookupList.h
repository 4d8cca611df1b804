#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TTable;
#include <QtGlobal>

// The entries a box chooses from when it stores a key and shows a text of another table: a
// person shown by name, a fund by its description. Typed text finds them as a whole: every word
// typed must begin a word of the entry, in any order, without regard to case or accents, so
// that "Bellamy, Keith", "Keith Bellamy" and "bell" all find Keith Bellamy. Entries that share
// their text with another (two people of one name) carry the table's detail that tells them
// apart. The entries are read from the table when first needed and again after its rows change.
class TLookupList : public QObject {
    Q_OBJECT
public:
    struct TEntry {
        QVariant Key;
        QString Text;
        QString Detail; // only for entries whose text another entry has too
        QString Folded; // the text without case or accents, words joined by single spaces
        QStringList Words;
    };

    explicit TLookupList(QObject* parent = nullptr) : QObject(parent) {}
    TLookupList(TTable* table, const QString& keyField, const QString& textField, QObject* parent = nullptr);

    void SetSource(TTable* table, const QString& keyField, const QString& textField);
    // Entries that come from no table (each given with its key, text and, if any, detail).
    void SetEntries(const QVector<TEntry>& entries);
    TTable* Source() const;
    const QString& KeyField() const { return m_keyField; }
    const QString& TextField() const { return m_textField; }
    // Reads the entries again when they are next needed.
    void Invalidate() { m_dirty = true; }

    int Count();
    const TEntry& Entry(int index);
    // The entry of a key, or -1.
    int IndexOfKey(const QVariant& key);
    // The text of a key, found without reading every entry; empty for an unknown key.
    QString TextOfKey(const QVariant& key);
    // The entries the typed text finds, the best first: those whose text is the typed text, then
    // those that begin with it, then the rest, each in the table's order. Empty text finds all.
    QVector<int> Matches(const QString& typed);
    // The entry the typed text stands for, or -1 for empty text. Raises EQvError, saying so, when
    // no entry fits or more than one does (two people of the same name: one must be picked).
    int Resolve(const QString& typed);
    // Whether the typed text is the whole text of exactly this entry and of no other.
    bool IsOnlyExact(const QString& typed, int index);

    // Text without case or accents, split into words ("Bellamy, Kéith" → "bellamy", "keith").
    static QStringList WordsOf(const QString& text);

private:
    void build();
    void ensureBuilt();
    static bool wordsFit(const QStringList& typed, const QStringList& words);

    QPointer<TTable> m_table;
    QString m_keyField, m_textField;
    QVector<TEntry> m_entries;
    QHash<QString, int> m_byKey;
    bool m_dirty = true;
    quint64 m_seenGlobal = 0;
    QMetaObject::Connection m_rows;
};
