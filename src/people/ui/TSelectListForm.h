#pragma once

#include "core/model/TSelectionLists.h"

#include <QDialog>
#include <QVector>

class QButtonGroup;
class QPushButton;
class QTableWidget;
class TUserMessages;

// The Selection Lists dialog: the program-wide lists of the drop-downs, one at a time, in a
// one-column editor. An edited list is stored back when another is chosen or the dialog
// closes; rows left empty are dropped.
class TSelectListForm : public QDialog {
    Q_OBJECT
public:
    TSelectListForm(TSelectionLists& lists, TUserMessages& messages, QWidget* parent = nullptr);

    // The lists offered, in order.
    static const QVector<TSelectionLists::ListInfo>& Offered();

    void SelectList(int index);
    void btnAddClick();
    void btnDeleteClick();
    void btnUpClick();
    void btnDownClick();

    void done(int result) override;

private:
    void storeList();
    void fillList(int index);
    void moveRow(int by);

    TSelectionLists& m_lists;
    TUserMessages& m_messages;
    int m_editing = -1;

    QButtonGroup* rgLists = nullptr;
    QTableWidget* grdList = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
