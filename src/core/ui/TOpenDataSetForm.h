#pragma once

#include <QDialog>

class TFolderEdit;
class TServerBox;
struct TServerLocation;

// "Open Dataset": the folder of the dataset to open.
class TOpenDataSetForm : public QDialog {
    Q_OBJECT
public:
    TOpenDataSetForm(const QString& folder, const QString& defaultDataFolder, QWidget* parent = nullptr);
    QString Folder() const;
    TFolderEdit* FolderEdit() const { return m_folder; }

    // Where the tables are kept when on a server; not set for a dataset in a file.
    TServerLocation Server() const;

    void accept() override;

private:
    TServerBox* m_server;
    TFolderEdit* m_folder;
};
