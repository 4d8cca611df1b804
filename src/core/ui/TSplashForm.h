#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>

class QLabel;

// The program's picture with its version: shown without a border during start-up, and as a
// modal dialog from Help > About.
class TSplashForm : public QDialog {
    Q_OBJECT
public:
    TSplashForm(const QString& programTitle, const QString& programVersion, bool asAbout,
                QWidget* parent = nullptr);

    static QPixmap Picture(const QString& programTitle);
    static constexpr int PictureWidth = 563;
    static constexpr int PictureHeight = 315;

    QLabel* VersionLabel() const { return m_version; }

private:
    QLabel* m_version = nullptr;
};

// Shows the splash at start-up and keeps it up for at least the given time.
class TSplashScreen {
public:
    void ShowSplash(const QString& programTitle, const QString& programVersion);
    // Waits (keeping the program responsive) until MinimumMs have passed since ShowSplash,
    // then hides and frees the splash.
    void HideSplash();
    static constexpr int MinimumMs = 4500;

private:
    TSplashForm* m_form = nullptr;
    QElapsedTimer m_shown;
};
