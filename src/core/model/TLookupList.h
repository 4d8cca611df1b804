#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class TTable;
#include <QtGlobal>

// The entries a box chooses from when it stores a key and shows a text of another table: a
// person shown by name, a fund by its description. Typed text finds them as a whole: every word
// typed must begin a word of the entry, in any order, without regard to case or accents, so
// that "Bellamy, Keith", "Keith Bellamy" and "bell" all find Keith Bellamy. Entries that share
// their text with another (two people of one name) carry the table's detail that tells them
// apart. The entries are read from the table when first needed and again after its rows change,
// or, from a source too large to read whole, searched for as text is typed (SetSearch).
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
    // Entries found as text is typed instead of read whole first, for a source too large to read
    // (the register of a large congregation). The search is given the typed words (as WordsOf
    // gives them) and returns at least every entry they fit, in the order to list them, each with
    // its detail when another entry has its text; given no words, the whole list, asked for only
    // when the whole list is shown (ReadAll). Until the next search, the entries are those found.
    // textOfKey gives the text of any key.
    using TSearch = std::function<QVector<TEntry>(const QStringList& words)>;
    void SetSearch(TSearch search, std::function<QString(const QVariant& key)> textOfKey);
    TTable* Source() const;
    const QString& KeyField() const { return m_keyField; }
    const QString& TextField() const { return m_textField; }
    // Reads the entries again when they are next needed.
    void Invalidate() { m_dirty = true; }

    int Count();
    // Makes every entry the list's, a search being asked for the whole list, and returns how
    // many there are.
    int ReadAll();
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
    // Whether each typed word begins a word of its own among an entry's words (both as WordsOf
    // gives them): "jo jo" does not fit "Jones, Ann".
    static bool WordsFit(const QStringList& typed, const QStringList& words);

private:
    void build();
    void ensureBuilt();
    void take(const QVector<TEntry>& entries);
    void search(const QStringList& words);

    QPointer<TTable> m_table;
    QString m_keyField, m_textField;
    QVector<TEntry> m_entries;
    QHash<QString, int> m_byKey;
    bool m_dirty = true;
    TSearch m_search;
    std::function<QString(const QVariant& key)> m_textOfKey;
    QStringList m_searched; // the words the entries were found for
    quint64 m_seenGlobal = 0;
    QMetaObject::Connection m_rows;
};
