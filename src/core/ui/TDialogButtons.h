#pragma once

#include <QDialogButtonBox>
#include <QString>

#include <functional>

class QDialog;
class QLayout;
class QPushButton;
class QWidget;
class TUserMessages;

// A push button that windows, tests and help find by its object name. hint, when given, shows
// as the button's tooltip and in the status line. The button never takes Enter for itself
// (no auto-default): in a dialog Enter stays with the default button. row, when given, gets
// the button as its next widget.
QPushButton* NamedButton(const QString& caption, const char* name, QWidget* parent,
                         const QString& hint = QString(), QLayout* row = nullptr);

// The OK / Cancel / Help row of the program's dialogs: OK and Cancel end the dialog, Help
// opens the dialog's help topic.
QDialogButtonBox* AddDialogButtons(QDialog* dialog, QLayout* layout, int helpTopic, bool withCancel = true);

// The row of a dialog that does one thing: its command (the default button) runs Run, a
// second button closes the dialog (through reject(), so a dialog that is busy can make it
// stop the work instead) and Help opens the dialog's help topic.
struct TCommandRow {
    QString Caption;  // the command's caption, with its key
    const char* Name; // the command button's object name
    std::function<void()> Run;
    int HelpTopic;
    // The heading of the topic's page that is about this window, when the page serves several.
    QString HelpSection = QString();
    QString CloseCaption = QString(); // "&Close" when empty
    const char* CloseName = "btnClose";
    QString HelpCaption = QString(); // "&Help" when empty
    // Where the command stands in the row: among the dialog's actions, or as the one that
    // accepts it.
    QDialogButtonBox::ButtonRole Role = QDialogButtonBox::ActionRole;
};
struct TCommandButtons {
    QPushButton* Command;
    QPushButton* Close;
    QPushButton* Help;
};
TCommandButtons AddCommandButtons(QDialog* dialog, QLayout* layout, const TCommandRow& row);

// The Print / Close / Help row of the report dialogs: Print (the default button) runs print,
// Close ends the dialog, Help opens the dialog's help topic. The buttons are named btnPrint,
// btnClose and btnHelp.
struct TPrintButtons {
    QPushButton* Print;
    QPushButton* Close;
    QPushButton* Help;
};
// helpSection: the heading of the topic's page that is about this window, when the page
// serves several.
// printCaption: the Print button's caption when it is not "Print" ("&Print" with its key).
TPrintButtons AddPrintButtons(QDialog* dialog, QLayout* layout, int helpTopic,
                              const std::function<void()>& print, const QString& helpSection = QString(),
                              const QString& printCaption = QString());
