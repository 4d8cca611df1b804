#pragma once

#include <QAbstractTableModel>

class TPeopleImport;

// The temporary table of an import for a grid: the Household tick first, then every import
// field under its label. Ticks and dates can be changed; a cell whose value could not be read
// or was shortened is marked, its tooltip saying what the file held.
class TImportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TImportRowsModel(TPeopleImport& import, QObject* parent = nullptr);

    // Reads the rows afresh (after the temporary table was filled).
    void Reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    TPeopleImport& m_import;
};
