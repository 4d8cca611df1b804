/*
 * Declares the start-up dialog, whose answer is read through its accessors after it closes.
 */
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;

// The choices offered when the program starts.
class TStartChoicesForm : public QDialog {
    Q_OBJECT
public:
    // The values 0 to 3 double as radio button ids, so their order matters.
    enum TChoice { OpenCurrent, OpenSample, OpenOther, CloseProgram };
    TStartChoicesForm(const QString& currentDataset, bool showStartChoices, QWidget* parent = nullptr);
    TChoice Choice() const;
    void SetChoice(TChoice choice);
    bool DontShowAgain() const;
    QCheckBox* DontShowBox() const { return m_dontShow; }

private:
    QButtonGroup* m_group;
    QCheckBox* m_dontShow;
};
