/*
 * Keeps the entries in list order with a map from key to position, filled in one of three ways:
 * built from a table, given outright, or returned by a search. With a table, the accessors that
 * call ensureBuilt read it lazily when m_dirty is set; with a search, Matches and ReadAll replace
 * the entries when the words wanted differ from those last searched. Typed text and entries are
 * both reduced to folded words, which Matches compares and Resolve narrows to one entry. Positions
 * hold only until the entries are next filled.
 */
#include "core/model/TLookupList.h"

#include "core/model/EQvError.h"
#include "core/model/TCollation.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

namespace {} // namespace

TLookupList::TLookupList(TTable* table, const QString& keyField, const QString& textField, QObject* parent)
    : QObject(parent) {
    SetSource(table, keyField, textField);
}

void TLookupList::SetSource(TTable* table, const QString& keyField, const QString& textField) {
    // The former table must stop marking this list dirty. The search is dropped too, so SetSearch
    // has to call this before it stores its own functions.
    disconnect(m_rows);
    m_search = nullptr;
    m_textOfKey = nullptr;
    m_table = table;
    m_keyField = keyField;
    m_textField = textField;
    m_dirty = true;
    if (table)
        m_rows = connect(table, &TTable::RowsChanged, this, [this]() { m_dirty = true; });
}

TTable* TLookupList::Source() const {
    return m_table;
}

void TLookupList::SetEntries(const QVector<TEntry>& entries) {
    SetSource(nullptr, QString(), QString());
    take(entries);
}

void TLookupList::take(const QVector<TEntry>& entries) {
    m_entries.clear();
    m_byKey.clear();
    m_entries.reserve(entries.size());
    for (TEntry e : entries) {
        e.Words = WordsOf(e.Text);
        e.Folded = e.Words.join(QLatin1Char(' '));
        // The size before the append is the new entry's position. If a key comes twice, the map
        // keeps the later entry.
        m_byKey.insert(e.Key.toString(), static_cast<int>(m_entries.size()));
        m_entries << std::move(e);
    }
    m_dirty = false;
}

void TLookupList::SetSearch(TSearch search, std::function<QString(const QVariant& key)> textOfKey) {
    SetSource(nullptr, QString(), QString());
    m_search = std::move(search);
    m_textOfKey = std::move(textOfKey);
    m_entries.clear();
    m_byKey.clear();
    m_searched.clear();
    // Needed for a first search without words: they equal the empty m_searched, so only this flag
    // makes Matches or ReadAll ask.
    m_dirty = true; // nothing found yet
}

void TLookupList::search(const QStringList& words) {
    // The words are noted only after the search returns: if it throws, the former entries and
    // their words still belong together.
    take(m_search(words));
    m_searched = words;
}

QStringList TLookupList::WordsOf(const QString& text) {
    const QString folded = TCollation::Fold(text);
    QStringList words;
    QString word;
    for (const QChar c : folded) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    // The last word has no separator after it to close it.
    if (!word.isEmpty())
        words << word;
    return words;
}

void TLookupList::ensureBuilt() {
    if (!m_table)
        return; // entries given, or none
    if (m_table->Active()) {
        // Rows saved through statements or by another workstation since the entries were read
        // are read too (cheap to ask: a counter); the table's own count notices the rest.
        const quint64 seen = m_table->Database().GlobalChangeCount();
        if (!m_dirty && seen != m_seenGlobal && m_table->State() == TDataSetState::Browse)
            m_table->Refresh();
        // Read before the refresh, so a change arriving meanwhile gives a different count next
        // time.
        m_seenGlobal = seen;
        // Called for its effect, not its result: a RowsChanged it raises sets m_dirty, so it must
        // come before the test below.
        m_table->RecordCount();
    }
    if (m_dirty)
        build();
}

void TLookupList::build() {
    // Cleared first, so that a RowsChanged raised while reading marks the list for another build
    // instead of being lost.
    m_dirty = false;
    m_entries.clear();
    m_byKey.clear();
    if (!m_table || !m_table->Active())
        return;
    const TField* key = m_table->FindField(m_keyField);
    const TField* text = m_table->FindField(m_textField);
    if (!key || !text)
        return;
    const int n = m_table->RecordCount();
    // Kept in table order while positions are sorted in its place, because RecordDetail needs the
    // table's own position.
    QVector<TEntry> read(n);
    QHash<QString, int> seen; // folded text → how many entries have it
    for (int i = 0; i < n; ++i) {
        TEntry& e = read[i];
        e.Key = m_table->ValueAt(i, key->Index());
        e.Text = m_table->ValueAt(i, text->Index()).toString();
        e.Words = WordsOf(e.Text);
        e.Folded = e.Words.join(QLatin1Char(' '));
        ++seen[e.Folded];
    }
    // A list to pick from is read in the order of its texts, whatever order the table keeps.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Stable, so entries whose texts compare equal stay in table order.
    std::stable_sort(order.begin(), order.end(),
                     [&read](int a, int b) { return TCollation::Compare(read[a].Text, read[b].Text) < 0; });
    m_entries.reserve(n);
    for (int position : std::as_const(order)) {
        TEntry& e = read[position];
        // Only namesakes need telling apart; the detail is read for them alone.
        if (m_table->RecordDetail && seen.value(e.Folded) > 1)
            e.Detail = m_table->RecordDetail(*m_table, position);
        // Maps to the place in the sorted list, not the table row: with "Cole" in row 0 and
        // "Adams" in row 1, Adams gets 0.
        m_byKey.insert(e.Key.toString(), static_cast<int>(m_entries.size()));
        m_entries << std::move(e);
    }
}

int TLookupList::Count() {
    ensureBuilt();
    return static_cast<int>(m_entries.size());
}

int TLookupList::ReadAll() {
    // Words in m_searched mean the entries are only part of the list; without any, a finished
    // search has already given the whole.
    if (m_search && (m_dirty || !m_searched.isEmpty()))
        search({});
    return Count();
}

// Builds nothing, so the index must come from the entries as they now stand; the reference lasts
// until they are filled again.
const TLookupList::TEntry& TLookupList::Entry(int index) {
    return m_entries.at(index);
}

int TLookupList::IndexOfKey(const QVariant& key) {
    ensureBuilt();
    if (!key.isValid() || key.isNull())
        return -1;
    // Keys compare by their text, so the number 7 and the text "7" find the same entry.
    return m_byKey.value(key.toString(), -1);
}

QString TLookupList::TextOfKey(const QVariant& key) {
    if (!key.isValid() || key.isNull())
        return QString();
    // Entries of a changed table may hold old texts, so they are passed over and the table is
    // asked for this one key instead of being read again.
    if (!m_dirty || !m_table) {
        const int i = m_byKey.value(key.toString(), -1);
        if (i >= 0)
            return m_entries[i].Text;
    }
    if (m_textOfKey)
        return m_textOfKey(key);
    if (!m_table || !m_table->Active())
        return QString();
    return m_table->Lookup(m_keyField, {key}, m_textField).toString();
}

bool TLookupList::WordsFit(const QStringList& typed, const QStringList& words) {
    // Each typed word begins a word of its own: "jo jo" does not find "Jones, Ann".
    QVector<bool> used(words.size(), false);
    for (const QString& t : typed) {
        bool found = false;
        for (qsizetype i = 0; i < words.size() && !found; ++i)
            if (!used[i] && words[i].startsWith(t)) {
                used[i] = true;
                found = true;
            }
        if (!found)
            return false;
    }
    return true;
}

QVector<int> TLookupList::Matches(const QString& typed) {
    const QStringList words = WordsOf(typed);
    // Typing that leaves the words the same, such as another space or a capital, does not search
    // again.
    if (m_search && (m_dirty || words != m_searched))
        search(words);
    else
        ensureBuilt();
    const QString folded = words.join(QLatin1Char(' '));
    // For "ann lee", "Ann Lee" is exact, "Ann Leeson" starts with it and "Lee, Ann" is among the
    // others.
    QVector<int> exact, starting, others;
    for (int i = 0; i < m_entries.size(); ++i) {
        const TEntry& e = m_entries[i];
        if (!WordsFit(words, e.Words))
            continue;
        if (e.Folded == folded)
            exact << i;
        else if (e.Folded.startsWith(folded))
            starting << i;
        else
            others << i;
    }
    return exact + starting + others;
}

bool TLookupList::IsOnlyExact(const QString& typed, int index) {
    ensureBuilt();
    if (index < 0 || index >= m_entries.size())
        return false;
    const QString folded = WordsOf(typed).join(QLatin1Char(' '));
    if (m_entries[index].Folded != folded)
        return false;
    // Another entry folds the same; the typed spelling may still name this one alone.
    const QString words = typed.simplified();
    // With "Ines" and "Inés" listed, typed "Ines" is true for the first, as the other is spelt
    // differently, and false for the second, which has a rival.
    const bool spelt = m_entries[index].Text.simplified() == words;
    for (int i = 0; i < m_entries.size(); ++i)
        if (i != index && m_entries[i].Folded == folded &&
            (!spelt || m_entries[i].Text.simplified() == words))
            return false;
    return true;
}

int TLookupList::Resolve(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return -1;
    // A search here may replace the entries, so the positions below are read against the new ones.
    const QVector<int> found = Matches(text);
    if (found.isEmpty())
        throw EQvError(tr("'%1' is not in the list.").arg(text));
    const QString folded = WordsOf(text).join(QLatin1Char(' '));
    int exact = 0;
    for (int i : found)
        exact += m_entries[i].Folded == folded ? 1 : 0;
    // Matches puts exact entries first, so this is the exact one even when longer names fit too.
    if (exact == 1)
        return found.first();
    if (exact > 1) {
        // Names the same but for case or accents ("Ines", "Inés") are different people: the
        // one spelt exactly as typed is the one meant.
        int spelt = -1, count = 0;
        const QString words = text.simplified();
        for (int i : found)
            if (m_entries[i].Text.simplified() == words) {
                spelt = i;
                ++count;
            }
        // Typed "ines" matches neither "Ines" nor "Inés" in spelling, so the count is 0 and the
        // user must pick.
        if (count == 1)
            return spelt;
        throw EQvError(tr("There is more than one '%1': pick the one you mean from the list.").arg(text));
    }
    // No whole text matched, but a beginning such as "bell" is enough when it fits one entry
    // alone.
    if (found.size() == 1)
        return found.first();
    throw EQvError(tr("'%1' fits %2 entries: type more of the name, or pick one from the list.")
                       .arg(text)
                       .arg(found.size()));
}
