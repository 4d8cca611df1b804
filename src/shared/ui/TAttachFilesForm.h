#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// The Attachments dialog: the files attached to a message (full paths), with Add and Remove.
// It works on the message's own list.
class TAttachFilesForm : public QDialog {
    Q_OBJECT
public:
    TAttachFilesForm(QStringList& attachments, QWidget* parent = nullptr);

    void AddClick();
    void RemoveClick();

private:
    QString chooseFile();

    QStringList& m_attachments;

    QListWidget* lbFiles = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnClose = nullptr;
};
