#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QVector>

class TDatabase;

// The people visitors are chosen from: those whose status is a visitor status, or everyone,
// by full name, with status, household and address. Read whole each time it is rebuilt.
class TPeopleList : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TPeopleList(TDatabase& db, QObject* parent = nullptr);

    enum TColumn {
        Name,
        Status,
        Household,
        Relation,
        Gender,
        FirstVisit,
        Address1,
        Address2,
        City,
        State,
        Zip,
        Phone,
        Email,
        ColumnCount
    };

    // Reads the list again; the caption of the first column follows the choice.
    void Rebuild(bool allPeople);
    bool AllPeople() const { return m_all; }
    int MemberId(int row) const;
    // The row of a person, or -1.
    int RowOf(int memberId) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct TRow {
        int MemberId = 0;
        QVector<QVariant> Values;
    };
    TDatabase& m_db;
    QVector<TRow> m_rows;
    bool m_all = false;
};
