/*
 * Keeps settings in memory as an ordered list of sections, each with ordered entries, and finds
 * both through indexes from case-folded name to position. Loading runs from bytes through decoded
 * text to entries; saving turns all entries back into text and hands it to TAtomicFile. Comments
 * and blank lines are not kept, so a saved file no longer has them. Lists and indexes must change
 * together: adding records the new position, while removing calls for a rebuild. MergeChanges and
 * TakeStoredValues reconcile two copies of the same settings.
 */
#include "core/model/TIniFile.h"

#include "core/model/TAtomicFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Used for lookups only: "Name" and "NAME" are one key, and the spelling stored first is the one
// written out.
QString folded(const QString& name) {
    return name.toCaseFolded();
}

// Settings files may come from older installations written in a Windows code page, or have
// been edited by hand. Each line that is valid UTF-8 is taken as such; any other line is read
// as Latin-1 so that no byte is lost and the other lines keep their accents.
QString decodeLine(const QByteArray& line) {
    // A new decoder for each line, so that an error in one line does not mark the next.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(line);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(line);
}

} // namespace

const TIniFile::Entry* TIniFile::Section::find(const QString& key) const {
    const auto it = index.constFind(folded(key));
    return it == index.constEnd() ? nullptr : &entries[it.value()];
}

// An existing key keeps its place and spelling and only its value changes; a new key goes to the
// end.
void TIniFile::Section::set(const QString& key, const QString& value) {
    const QString k = folded(key);
    const auto it = index.constFind(k);
    if (it != index.constEnd()) {
        entries[it.value()].value = value;
        return;
    }
    index.insert(k, entries.size());
    entries.append(Entry{key, value});
}

// Needed whenever entries are removed or replaced as a whole, since the index holds positions in
// the list.
void TIniFile::Section::reindex() {
    index.clear();
    for (qsizetype i = 0; i < entries.size(); ++i)
        index.insert(folded(entries[i].key), i);
}

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName) {}

bool TIniFile::Load() {
    Clear();
    m_error.clear();
    // A missing file is no error: the object stays empty and each read returns its default. A
    // failed read also leaves it empty, as the old content is cleared first.
    if (m_fileName.isEmpty() || !QFile::exists(m_fileName))
        return true;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    FromBytes(file.readAll());
    return true;
}

void TIniFile::FromBytes(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    // Skips the UTF-8 byte order mark, which a first line read as Latin-1 would otherwise keep in
    // front of its "[".
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // fromRawData makes a view without copying, which holds here because bytes outlives the
        // call and decodeLine returns its own string.
        text += decodeLine(QByteArray::fromRawData(bytes.constData() + start, end - start));
        text += QLatin1Char('\n');
        start = end + 1;
    }
    FromText(text);
}

void TIniFile::FromText(const QString& text) {
    Clear();
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Trimming also removes the carriage return of Windows line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A section that appears twice is continued, not replaced, so its keys gather under
            // the first heading.
            current = findSection(name);
            if (!current) {
                m_sectionIndex.insert(folded(name), m_sections.size());
                m_sections.append(Section{name, {}, {}});
                // The pointer is taken after the append, which may move the sections in memory.
                current = &m_sections.last();
            }
            continue;
        }
        if (!current)
            continue; // values before the first section belong to nothing
        // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c". A line
        // without one is a key with an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (key.isEmpty() || current->find(key))
            continue; // the first occurrence wins
        current->set(key, value);
    }
}

QString TIniFile::ToText() const {
    QString out;
    for (const Section& s : m_sections) {
        out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Entry& e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out;
}

bool TIniFile::UpdateFile() {
    m_error.clear();
    QString reason;
    if (!TAtomicFile::Write(m_fileName, ToText().toUtf8(), &reason)) {
        m_error = QStringLiteral("Unable to save settings to %1: %2").arg(m_fileName, reason);
        return false;
    }
    return true;
}

// A three-way merge into this object: a value from ours is taken when it differs from before or is
// absent here; otherwise the value here stays. With Size 10 in before and 12 here, ours at 10
// leaves 12, while ours at 14 gives 14. Outside lists nothing is removed, so a key deleted in ours
// stays here.
void TIniFile::MergeChanges(const TIniFile& before, const TIniFile& ours) {
    const QString count = QStringLiteral("Count");
    for (const Section& mine : ours.m_sections) {
        const Section* old = before.findSection(mine.name);
        // "Count" on either side marks a list. Merging it key by key could mix items of two lists
        // under a Count that fits neither.
        if (mine.find(count) || (old && old->find(count))) {
            // A list: changed by this program, it replaces the stored one as a whole.
            bool same = old && old->entries.size() == mine.entries.size();
            for (qsizetype i = 0; same && i < mine.entries.size(); ++i)
                same = old->entries[i].key == mine.entries[i].key &&
                       old->entries[i].value == mine.entries[i].value;
            // An unchanged list leaves the one here alone, unless the section is missing here and
            // has to be put in.
            if (same && SectionExists(mine.name))
                continue;
            // Erasing first drops the items beyond the end of a shorter new list. The section is
            // then added again at the end, or not at all when ours has no entries.
            EraseSection(mine.name);
            for (const Entry& e : mine.entries)
                setValue(mine.name, e.key, e.value);
            continue;
        }
        for (const Entry& e : mine.entries) {
            const Entry* was = old ? old->find(e.key) : nullptr;
            if (!was || was->value != e.value || !ValueExists(mine.name, e.key))
                setValue(mine.name, e.key, e.value);
        }
    }
}

// The other direction: values in stored replace those here, but only for keys this object already
// has. Sections and single keys found only in stored are not added; a list is taken over whole,
// with keys that are new here.
void TIniFile::TakeStoredValues(const TIniFile& stored) {
    const QString count = QStringLiteral("Count");
    for (Section& mine : m_sections) {
        const Section* file = stored.findSection(mine.name);
        if (!file)
            continue;
        if (mine.find(count) || file->find(count)) {
            mine.entries = file->entries;
            mine.reindex();
            continue;
        }
        for (Entry& e : mine.entries)
            if (const Entry* f = file->find(e.key))
                e.value = f->value;
    }
}

// The pointer holds only until a section is added or removed.
const TIniFile::Section* TIniFile::findSection(const QString& name) const {
    const auto it = m_sectionIndex.constFind(folded(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[it.value()];
}

TIniFile::Section* TIniFile::findSection(const QString& name) {
    const auto it = m_sectionIndex.constFind(folded(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[it.value()];
}

const TIniFile::Entry* TIniFile::findEntry(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    return s ? s->find(key) : nullptr;
}

// After a removal the later sections move down one place, so their recorded positions would point
// at the wrong section.
void TIniFile::reindexSections() {
    m_sectionIndex.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(folded(m_sections[i].name), i);
}

bool TIniFile::SectionExists(const QString& section) const {
    return findSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return findEntry(section, key) != nullptr;
}

QStringList TIniFile::Sections() const {
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            keys << e.key;
    return keys;
}

// The default stands for a missing key only; a key with an empty value returns the empty text.
QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Entry* e = findEntry(section, key);
    return e ? e->value : def;
}

// Accepts decimal or "0x" hexadecimal: "0x1F" gives 31. Text that is no number, such as "12px", or
// does not fit an int gives the default.
int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const Entry* e = findEntry(section, key);
    if (!e)
        return def;
    bool ok = false;
    const QString& text = e->value;
    int value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : def;
}

// Any number but 0 is true. The word "true" is not a number and gives the default.
bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    const Entry* e = findEntry(section, key);
    if (!e)
        return def;
    bool ok = false;
    // Older files may have been written with a decimal comma.
    QString text = e->value;
    // "1,5" reads as 1.5, but "1,234.5" becomes "1.234.5", which is no number and gives the
    // default.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = text.toDouble(&ok);
    return ok ? value : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // A value is one line of the file: line breaks inside it would start new keys.
    QString clean = value;
    // Each character is replaced on its own, so a "\r\n" pair becomes two spaces.
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    setValue(section, key, clean);
}

// Stores the value as given, so it must hold no line breaks: WriteString cleans it first, and
// MergeChanges passes on values already stored. A missing section is created at the end.
void TIniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Section* s = findSection(section);
    if (!s) {
        m_sectionIndex.insert(folded(section), m_sections.size());
        m_sections.append(Section{section, {}, {}});
        s = &m_sections.last();
    }
    s->set(key, value);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
    // Fifteen significant digits keep 0.1 as "0.1"; seventeen would write 0.10000000000000001.
    WriteString(section, key, QString::number(value, 'g', 15));
}

void TIniFile::EraseSection(const QString& section) {
    const auto it = m_sectionIndex.constFind(folded(section));
    if (it == m_sectionIndex.constEnd())
        return;
    m_sections.removeAt(it.value());
    reindexSections();
}

// The section stays even when its last key goes, and is still written as a bare heading.
void TIniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s)
        return;
    const auto it = s->index.constFind(folded(key));
    if (it == s->index.constEnd())
        return;
    s->entries.removeAt(it.value());
    s->reindex();
}

// The file name and the last error text are kept.
void TIniFile::Clear() {
    m_sections.clear();
    m_sectionIndex.clear();
}
