#pragma once

#include <QDialog>

class TFolderEdit;
class TQVDataset;

// "Save Dataset As": copies the open dataset to another folder and goes on there. A refusal
// keeps the dialog open; a failed copy ends it as cancelled.
class TSaveDatasetForm : public QDialog {
    Q_OBJECT
public:
    TSaveDatasetForm(TQVDataset& dataset, const QString& currentDataset, QWidget* parent = nullptr);
    TFolderEdit* FolderEdit() const { return m_folder; }

    void accept() override;

private:
    TQVDataset& m_dataset;
    TFolderEdit* m_folder;
};
