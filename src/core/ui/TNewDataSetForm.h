#pragma once

#include <QDialog>

class QLineEdit;
class TFolderEdit;
class TServerBox;
struct TServerLocation;

// "New Dataset": a root folder and the name of the new folder in it.
class TNewDataSetForm : public QDialog {
    Q_OBJECT
public:
    TNewDataSetForm(const QString& currentDataset, QWidget* parent = nullptr);
    QString RootFolder() const;
    QString NewFolderName() const;
    TFolderEdit* RootEdit() const { return m_root; }
    QLineEdit* NameEdit() const { return m_name; }

    // Where the tables are kept when on a server; not set for a dataset in a file.
    TServerLocation Server() const;

    void accept() override;

private:
    TServerBox* m_server;
    TFolderEdit* m_root;
    QLineEdit* m_name;
};
