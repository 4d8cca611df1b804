#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class TDatabase;

// The progress of "Rebuild Data Files": a bar and a line of text under it.
class TRebuildForm : public QDialog {
    Q_OBJECT
public:
    explicit TRebuildForm(QWidget* parent = nullptr);
    // Runs the rebuild; the error's message is thrown on as an EQvError.
    void Run(TDatabase& dataset, TDatabase* filters);

private:
    QProgressBar* m_bar;
    QLabel* m_text;
};
