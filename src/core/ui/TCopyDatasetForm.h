#pragma once

#include <QDialog>

class TFolderEdit;
class TQVDataset;
class TServerBox;

// "Copy Dataset to Server..." and "Copy Dataset from Server...": the open dataset copied whole,
// table by table, into a database on a server or into a file, with progress, compared table by
// table, and continued there. The folder keeps the copy's settings (and, from a server, its
// file). A refusal keeps the dialog open; a failed or stopped copy ends it as cancelled.
class TCopyDatasetForm : public QDialog {
    Q_OBJECT
public:
    enum class TDirection { ToServer, FromServer };
    TCopyDatasetForm(TQVDataset& dataset, TDirection direction, const QString& folder,
                     QWidget* parent = nullptr);

    void accept() override;

private:
    TQVDataset& m_dataset;
    TFolderEdit* m_folder;
    TServerBox* m_server = nullptr;
};
