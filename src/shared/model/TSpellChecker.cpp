/*
 * Spell checking on top of Hunspell: the constructor loads the first readable pair of dictionary
 * files from the folders it is given, and the checks then go through that one object. Words cuts a
 * text into words, and NextMisspelt asks IsCorrect about them in order until one fails. Words are
 * turned into the dictionary's encoding on the way in, and suggestions are turned back on the way
 * out. Without a dictionary the object can still be used: words count as correct, there are no
 * suggestions, and the error text is set.
 */
#include "shared/model/TSpellChecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <hunspell/hunspell.hxx>

namespace {

const QString Dictionary = QStringLiteral("en_US");

bool isApostrophe(QChar c) {
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// A stretch of text between blanks that is not language: an address, a link, a file path.
bool isAddressLike(const QString& chunk) {
    // One slash anywhere is enough, so a chunk such as "and/or" is left out as a whole too.
    return chunk.contains(QLatin1Char('@')) || chunk.contains(QStringLiteral("://")) ||
           chunk.contains(QLatin1Char('/')) || chunk.contains(QLatin1Char('\\')) ||
           chunk.startsWith(QStringLiteral("www."), Qt::CaseInsensitive);
}

} // namespace

QStringList TSpellChecker::DictionaryFolders(const QString& programFolder) {
    return {programFolder, QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
            QStringLiteral("/usr/share/myspell")};
}

TSpellChecker::TSpellChecker(const QStringList& folders) {
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        const QString aff = dir.filePath(Dictionary + QStringLiteral(".aff"));
        const QString dic = dir.filePath(Dictionary + QStringLiteral(".dic"));
        // Both files are needed; a folder that has only one of them is passed over and the next
        // one is tried.
        if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable())
            continue;
        m_dictionary = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                  QFile::encodeName(dic).constData());
        // Hunspell takes and returns bytes in the dictionary's own encoding. For anything but
        // UTF-8, encode and decode use Latin-1.
        m_utf8 = QString::fromStdString(m_dictionary->get_dict_encoding())
                     .compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0;
        return;
    }
    m_error = QCoreApplication::translate("TSpellChecker",
                                          "The American English spelling dictionary (%1) is not installed.")
                  .arg(Dictionary);
}

// Defined here because the header only declares Hunspell, and the unique_ptr needs the full class
// to delete it.
TSpellChecker::~TSpellChecker() = default;

std::string TSpellChecker::encode(const QString& word) const {
    return m_utf8 ? word.toStdString() : word.toLatin1().toStdString();
}

QString TSpellChecker::decode(const std::string& word) const {
    return m_utf8 ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

bool TSpellChecker::IsCorrect(const QString& word) const {
    if (!m_dictionary)
        return true;
    if (m_dictionary->spell(encode(word)))
        return true;
    // The dictionary spells the apostrophe plainly; typed text often has the typographic one.
    QString plain = word;
    plain.replace(QChar(0x2019), QLatin1Char('\''));
    return plain != word && m_dictionary->spell(encode(plain));
}

QStringList TSpellChecker::Suggestions(const QString& word) const {
    QStringList out;
    if (!m_dictionary)
        return out;
    for (const std::string& s : m_dictionary->suggest(encode(word)))
        out << decode(s);
    return out;
}

QVector<TSpellChecker::TWord> TSpellChecker::Words(const QString& text) {
    QVector<TWord> words;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        int end = i;
        while (end < n && !text.at(end).isSpace())
            ++end;
        const QString chunk = text.mid(i, end - i);
        if (!isAddressLike(chunk)) {
            // Words inside the chunk: letters, with apostrophes between letters.
            int p = i;
            while (p < end) {
                if (!text.at(p).isLetterOrNumber()) {
                    ++p;
                    continue;
                }
                int q = p;
                bool digits = false;
                // An apostrophe belongs to the word only when a letter follows it: "don't," gives
                // "don't", and "dogs'" gives "dogs".
                while (q < end && (text.at(q).isLetterOrNumber() || text.at(q).isMark() ||
                                   (isApostrophe(text.at(q)) && q + 1 < end && text.at(q + 1).isLetter()))) {
                    digits = digits || text.at(q).isDigit();
                    ++q;
                }
                // One digit drops the whole run, so "3rd" does not leave "rd" behind as a word.
                if (!digits)
                    words.append(TWord{p, q - p});
                p = q;
            }
        }
        i = end;
    }
    return words;
}

TSpellChecker::TWord TSpellChecker::NextMisspelt(const QString& text, int from,
                                                 const QSet<QString>& ignored) const {
    for (const TWord& w : Words(text)) {
        // The start of the word decides: when from falls inside a word, that word is skipped.
        if (w.Start < from)
            continue;
        const QString word = text.mid(w.Start, w.Length);
        if (!ignored.contains(word) && !IsCorrect(word))
            return w;
    }
    return TWord{};
}
