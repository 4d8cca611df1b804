/*
 * Reads all HTML pages of the help folder once, in the constructor, and keeps their titles, topic
 * numbers and plain text in memory. Topic lookup and search use only that copy, so a page changed
 * on disk later is not noticed until a new object is made. The page order settled in the
 * constructor also decides which page answers a shared topic and how equal search hits are ranked.
 */
#include "core/model/THelpLibrary.h"

#include "core/model/TSGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// An unreadable file gives empty text; its page is still listed, under its file name and without
// topics.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The words a reader sees: no head, styles or tags, the common entities spelt out.
QString plainText(QString html) {
    static const QRegularExpression hidden(QStringLiteral("<(head|style|script)\\b.*?</\\1>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Hidden blocks must go before the tags: once the tags are stripped, style rules and scripts
    // could not be told from words.
    html.remove(hidden);
    // A space for each tag keeps neighbours apart: "<td>one</td><td>two</td>" ends as "one two"
    // after simplified().
    html.replace(tags, QStringLiteral(" "));
    // "&amp;" comes last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded a second
    // time to "<".
    const struct {
        const char* entity;
        const char* text;
    } entities[] = {{"&nbsp;", " "}, {"&lt;", "<"},   {"&gt;", ">"}, {"&quot;", "\""},
                    {"&#39;", "'"},  {"&rarr;", ">"}, {"&amp;", "&"}};
    for (const auto& e : entities)
        html.replace(QLatin1String(e.entity), QLatin1String(e.text));
    return html.simplified();
}

} // namespace

THelpLibrary::THelpLibrary(const QString& folder) : m_folder(folder) {
    static const QRegularExpression titleRx(QStringLiteral("<title>(.*?)</title>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression topicsRx(
        QStringLiteral("<meta\\s+name=\"topics\"\\s+content=\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    // Excluding ":" leaves out links with a scheme; a link such as "page.html#part" still counts
    // as page.html.
    static const QRegularExpression linkRx(QStringLiteral("href=\"([^\"#:]+\\.html)"));

    QVector<TPage> pages;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString html = readText(JoinPath(folder, file));
        TPage page;
        page.FileName = file;
        page.Title = titleRx.match(html).captured(1).simplified();
        if (page.Title.isEmpty())
            page.Title = file;
        // A topic that is not a number becomes 0.
        for (const QString& n : topicsRx.match(html).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            page.Topics << n.toInt();
        page.Text = plainText(html);
        pages << page;
    }

    // The contents first, then the pages in the order it links them, then any others by title.
    QStringList order{QLatin1String(ContentsPage)};
    auto it = linkRx.globalMatch(readText(ContentsFile()));
    while (it.hasNext()) {
        const QString file = it.next().captured(1);
        if (!order.contains(file))
            order << file;
    }
    std::stable_sort(pages.begin(), pages.end(), [&order](const TPage& a, const TPage& b) {
        const qsizetype ia = order.indexOf(a.FileName), ib = order.indexOf(b.FileName);
        // Unlinked pages have index -1 and rank as order.size(): with three names in the order
        // they rank 3, behind 0 to 2. Two unlinked pages have equal indexes and so fall through to
        // the title comparison.
        if (ia != ib)
            return (ia < 0 ? order.size() : ia) < (ib < 0 ? order.size() : ib);
        return a.Title.localeAwareCompare(b.Title) < 0;
    });
    m_pages = pages;
}

QString THelpLibrary::ContentsFile() const {
    return JoinPath(m_folder, QLatin1String(ContentsPage));
}

QString THelpLibrary::TopicFile(int topic) const {
    // When several pages name the topic, the first in page order answers.
    for (const TPage& page : m_pages)
        if (page.Topics.contains(topic))
            return JoinPath(m_folder, page.FileName);
    return QString();
}

QVector<THelpLibrary::THit> THelpLibrary::Search(const QString& words) const {
    const QStringList wanted = words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QVector<THit> hits;
    if (wanted.isEmpty())
        return hits;
    for (const TPage& page : m_pages) {
        int count = 0;
        bool all = true;
        for (const QString& word : wanted) {
            // Parts of words count too: "port" is found in "report". The title is counted
            // separately because plainText drops the head.
            const int n = static_cast<int>(page.Text.count(word, Qt::CaseInsensitive) +
                                           page.Title.count(word, Qt::CaseInsensitive));
            if (n == 0) {
                all = false;
                break;
            }
            count += n;
        }
        if (all)
            hits.append({page.FileName, page.Title, count});
    }
    // The stable sort keeps pages with equal counts in page order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const THit& a, const THit& b) { return a.Count > b.Count; });
    return hits;
}

QString THelpLibrary::DefaultFolder() {
    return JoinPath(QCoreApplication::applicationDirPath(), QStringLiteral("help"));
}
