#pragma once

#include <QString>
#include <QVector>

// The program's help: HTML pages in one folder. Each page names the help topics it answers
// in a line <meta name="topics" content="105 114">; "index.html" is the contents, and the
// order of its links is the order of the pages.
class THelpLibrary {
public:
    struct TPage {
        QString FileName; // bare name in the folder
        QString Title;
        QVector<int> Topics;
        QString Text; // the words of the page, for searching
    };
    struct THit {
        QString FileName;
        QString Title;
        int Count = 0; // how often the words occur
    };

    explicit THelpLibrary(const QString& folder);

    QString Folder() const { return m_folder; }
    // The pages, the contents first and then in the order of its links.
    const QVector<TPage>& Pages() const { return m_pages; }
    // Full path of the contents page.
    QString ContentsFile() const;
    // Full path of the page that answers the topic; empty when there is none.
    QString TopicFile(int topic) const;
    // Pages that hold every word (without regard to case), most occurrences first.
    QVector<THit> Search(const QString& words) const;

    // "help" beside the executable, where the program's pages are installed.
    static QString DefaultFolder();
    static constexpr const char* ContentsPage = "index.html";

private:
    QString m_folder;
    QVector<TPage> m_pages;
};
