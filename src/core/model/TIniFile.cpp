#include "core/model/TIniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Settings files may come from older installations written in a Windows code page.
// Valid UTF-8 is taken as such; anything else is read as Latin-1 so that no byte is lost.
QString decodeSettingsText(const QByteArray& bytes) {
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(data);
}

} // namespace

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName) {}

bool TIniFile::Load() {
    m_sections.clear();
    m_error.clear();
    if (m_fileName.isEmpty() || !QFile::exists(m_fileName))
        return true;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    FromText(decodeSettingsText(file.readAll()));
    return true;
}

void TIniFile::FromText(const QString& text) {
    m_sections.clear();
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = findSection(name);
            if (!current) {
                m_sections.append(Section{name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        if (!current)
            continue; // values before the first section belong to nothing
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (key.isEmpty())
            continue;
        bool known = false;
        for (const Entry& e : std::as_const(current->entries))
            if (sameName(e.key, key)) {
                known = true; // the first occurrence wins
                break;
            }
        if (!known)
            current->entries.append(Entry{key, value});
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
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    file.write(ToText().toUtf8());
    if (!file.commit()) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    return true;
}

const TIniFile::Section* TIniFile::findSection(const QString& name) const {
    for (const Section& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

TIniFile::Section* TIniFile::findSection(const QString& name) {
    for (Section& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

const TIniFile::Entry* TIniFile::findEntry(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    for (const Entry& e : s->entries)
        if (sameName(e.key, key))
            return &e;
    return nullptr;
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

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Entry* e = findEntry(section, key);
    return e ? e->value : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const Entry* e = findEntry(section, key);
    if (!e)
        return def;
    bool ok = false;
    QString text = e->value;
    int value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : def;
}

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
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = text.toDouble(&ok);
    return ok ? value : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Section* s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    // A value is one line of the file: line breaks inside it would start new keys.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (Entry& e : s->entries)
        if (sameName(e.key, key)) {
            e.value = clean;
            return;
        }
    s->entries.append(Entry{key, clean});
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
    WriteString(section, key, QString::number(value, 'g', 15));
}

void TIniFile::EraseSection(const QString& section) {
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (sameName(m_sections[i].name, section)) {
            m_sections.removeAt(i);
            return;
        }
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s)
        return;
    for (qsizetype i = 0; i < s->entries.size(); ++i)
        if (sameName(s->entries[i].key, key)) {
            s->entries.removeAt(i);
            return;
        }
}

void TIniFile::Clear() {
    m_sections.clear();
}
