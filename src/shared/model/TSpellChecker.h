#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

// Checks the words of a text against the American English dictionary (the program's own
// folder first, then the system's dictionaries). Words with digits, and the parts of
// addresses and links, are not checked: they are not words of the language.
class TSpellChecker {
public:
    // The folders searched for "en_US.aff" and "en_US.dic", in order.
    static QStringList DictionaryFolders(const QString& programFolder);

    explicit TSpellChecker(const QStringList& folders);
    ~TSpellChecker();

    bool IsLoaded() const { return m_dictionary != nullptr; }
    QString ErrorString() const { return m_error; }

    bool IsCorrect(const QString& word) const;
    QStringList Suggestions(const QString& word) const;

    // A word of the text: where it starts and how long it is.
    struct TWord {
        int Start = -1;
        int Length = 0;
        bool IsValid() const { return Start >= 0; }
    };
    // The first word at or after `from` that is misspelt and not in `ignored`; an invalid
    // word when there is none.
    TWord NextMisspelt(const QString& text, int from, const QSet<QString>& ignored) const;
    // The words to check, in order.
    static QVector<TWord> Words(const QString& text);

private:
    std::string encode(const QString& word) const;
    QString decode(const std::string& word) const;

    std::unique_ptr<Hunspell> m_dictionary;
    bool m_utf8 = true;
    QString m_error;
};
