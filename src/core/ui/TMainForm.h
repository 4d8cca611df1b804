#pragma once

#include <QMainWindow>

class QMdiArea;
class TQVGlobals;
class TUserMessages;
class TIQPlacement;

// The program's main window: the frame in which the manager windows open.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(TQVGlobals& globals, TUserMessages& messages, QWidget* parent = nullptr);

    QMdiArea* MdiArea() const { return m_mdi; }

public Q_SLOTS:
    void ShowAbout();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();

    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    QMdiArea* m_mdi = nullptr;
    TIQPlacement* m_placement = nullptr;
};
