#pragma once

#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;
class QLayout;
class QPushButton;
class TUserMessages;

// The OK / Cancel / Help row of the program's dialogs: OK and Cancel end the dialog, Help
// opens the dialog's help topic.
QDialogButtonBox* AddDialogButtons(QDialog* dialog, QLayout* layout, int helpTopic, bool withCancel = true);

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
