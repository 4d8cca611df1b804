#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// "Report Status": shows which page is being made, with a button that cancels the run while
// pages are generated, or confirms its end when the run waits for that.
class TTSStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TTSStatusForm(const QString& caption, QWidget* parent = nullptr);

    std::function<void()> OnCancel; // aborts the run

    void SetStatusText(const QString& text);
    // Turns the button into "Ok" and waits, processing messages, until it is clicked.
    void WaitForOk();
    bool Cancelled() const { return m_cancelled; }

private:
    bool m_waiting = false;
    bool m_cancelled = false;

    QLabel* lblStatus = nullptr;
    QPushButton* bbCancel = nullptr;
};
