#pragma once

#include <QDialog>

class TFolderEdit;

// "Open Dataset": the folder of the dataset to open.
class TOpenDataSetForm : public QDialog {
    Q_OBJECT
public:
    TOpenDataSetForm(const QString& folder, const QString& defaultDataFolder, QWidget* parent = nullptr);
    QString Folder() const;
    TFolderEdit* FolderEdit() const { return m_folder; }

    void accept() override;

private:
    TFolderEdit* m_folder;
};
