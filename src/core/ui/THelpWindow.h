#pragma once

#include "core/model/THelpLibrary.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

// The help window: the program's help pages with their contents, a search over all pages,
// and Back / Forward. One window serves the whole program; every Help button and the Help
// menu open their topic in it.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(const QString& folder, QWidget* parent = nullptr);

    // Shows the page of the help topic in the program's help window (made on first use). It
    // is brought to the front over whatever modal dialog asked for it.
    // A section names a heading of the page (its id), for a page that serves several windows.
    static THelpWindow* ShowTopic(int topic, const QString& section = QString());
    static THelpWindow* ShowContents();
    // The program's help window when it has been made, else null.
    static THelpWindow* Instance();
    // Where the pages are; the folder beside the executable unless set.
    static void SetFolder(const QString& folder);
    static QString Folder();

    void OpenTopic(int topic, const QString& section = QString());
    void OpenContents();
    void Search(const QString& words);
    // Bare name of the page shown.
    QString CurrentPage() const;
    const THelpLibrary& Library() const { return m_library; }

    QTextBrowser* Browser() const { return m_browser; }
    QListWidget* ContentsList() const { return m_contents; }
    QLineEdit* SearchEdit() const { return m_searchEdit; }
    QListWidget* SearchResults() const { return m_results; }
    QAction* BackAction() const { return m_back; }
    QAction* ForwardAction() const { return m_forward; }

private:
    void openFile(const QString& fileName, const QString& section = QString());
    void present();

    THelpLibrary m_library;
    QTextBrowser* m_browser;
    QTabWidget* m_tabs;
    QListWidget* m_contents;
    QLineEdit* m_searchEdit;
    QListWidget* m_results;
    QLabel* m_status;
    QAction* m_back;
    QAction* m_forward;
    QAction* m_home;
    QString m_searchWords;
};
