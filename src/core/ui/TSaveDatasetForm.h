#pragma once

#include <QDialog>

#include "core/model/TQVDataset.h"

class TFolderEdit;

// "Save Dataset As": copies the open dataset to another folder and goes on there. A refusal
// keeps the dialog open; a failed copy ends it as cancelled.
class TSaveDatasetForm : public QDialog {
    Q_OBJECT
public:
    TSaveDatasetForm(TQVDataset& dataset, const QString& currentDataset, QWidget* parent = nullptr);
    TFolderEdit* FolderEdit() const { return m_folder; }

    void accept() override;
    // Ends a dialog that saved the dataset elsewhere by the result: refused keeps it open,
    // failed closes it as cancelled; true when saved (the caller then accepts it).
    static bool Finish(QDialog& dialog, TQVDataset::TSaveAsResult result);

private:
    TQVDataset& m_dataset;
    TFolderEdit* m_folder;
};
