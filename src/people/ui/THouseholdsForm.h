#pragma once

#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTableView;
class TDatabase;
class TUserMessages;

// The Households window: every household with the number of people in it. A household
// nobody belongs to any more can be deleted here; names and addresses are edited elsewhere.
class THouseholdsForm : public QDialog {
    Q_OBJECT
public:
    THouseholdsForm(TDatabase& db, TUserMessages& messages, QWidget* parent = nullptr);

    // The grid's columns, in order.
    enum TColumn { colName, colMembers, colAddress1, colAddress2, colCity, colState, colZip, colHomePhone };

    // Reads the households again; the first row becomes the current one.
    void OpenHouseholds();
    // Deletes the household of the current row once the user agrees, if nobody belongs to it.
    void btnDeleteClick();

    // The household of a grid row, and its member count as shown.
    qint64 FamilyId(int row) const;
    int Members(int row) const;
    int RowCount() const;

protected:
    // Escape is the window's cancel key, and cancel here means Delete.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TDatabase& m_db;
    TUserMessages& m_messages;
    QStandardItemModel* m_model;

    QTableView* grdHouseholds = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClose = nullptr;
};
