#pragma once

class QDialog;
class QDialogButtonBox;
class QLayout;
class TUserMessages;

// The OK / Cancel / Help row of the program's dialogs: OK and Cancel end the dialog, Help
// opens the dialog's help topic.
QDialogButtonBox* AddDialogButtons(QDialog* dialog, QLayout* layout, int helpTopic, bool withCancel = true);
