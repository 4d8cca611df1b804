/*
 * Edits several string lists through one shared grid. m_editing tells which list the grid holds,
 * and -1 means none yet. SelectList first stores the grid into that list and then fills it from
 * the new one; done() stores the last list on closing. Adding, deleting and moving rows change
 * only the grid until the next store, and storing writes straight into the caller's
 * TSelectionLists.
 */
#include "people/ui/TSelectListForm.h"

#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/THelpWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The filtered copy is built on the first call and kept. Positions in it serve as button ids, as
// SelectList's index and as m_editing, so its order must not change while a dialog is open.
const QVector<TSelectionLists::ListInfo>& TSelectListForm::Offered() {
    static const QVector<TSelectionLists::ListInfo> lists = [] {
        QVector<TSelectionLists::ListInfo> offered;
        for (const TSelectionLists::ListInfo& info : TSelectionLists::All())
            if (info.offered)
                offered.append(info);
        return offered;
    }();
    return lists;
}

TSelectListForm::TSelectListForm(TSelectionLists& lists, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_lists(lists), m_messages(messages) {
    setWindowTitle(tr("Selection Lists"));
    auto* layout = new QHBoxLayout(this);
    auto* group = new QGroupBox(tr("Selection Lists"), this);
    auto* radios = new QVBoxLayout(group);
    rgLists = new QButtonGroup(this);
    rgLists->setObjectName(QStringLiteral("rgLists"));
    for (int i = 0; i < Offered().size(); ++i) {
        auto* radio = new QRadioButton(Offered()[i].Caption(), group);
        rgLists->addButton(radio, i);
        radios->addWidget(radio);
    }
    layout->addWidget(group);
    grdList = new QTableWidget(0, 1, this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->horizontalHeader()->hide();
    grdList->verticalHeader()->hide();
    grdList->horizontalHeader()->setStretchLastSection(true);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->setMinimumWidth(220);
    layout->addWidget(grdList, 1);
    auto* buttons = new QVBoxLayout;
    btnAdd = NamedButton(tr("&Add"), "btnAdd", this, {}, buttons);
    btnDelete = NamedButton(tr("&Delete"), "btnDelete", this, {}, buttons);
    btnUp = NamedButton(tr("Up"), "btnUp", this, {}, buttons);
    btnDown = NamedButton(tr("Down"), "btnDown", this, {}, buttons);
    buttons->addStretch();
    btnClose = NamedButton(tr("&Close"), "btnClose", this, {}, buttons);
    btnHelp = NamedButton(tr("&Help"), "btnHelp", this, {}, buttons);
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, &TSelectListForm::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TSelectListForm::btnDeleteClick);
    connect(btnUp, &QPushButton::clicked, this, &TSelectListForm::btnUpClick);
    connect(btnDown, &QPushButton::clicked, this, &TSelectListForm::btnDownClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnHelp, &QPushButton::clicked, this, []() { THelpWindow::ShowTopic(340); });
    connect(rgLists, &QButtonGroup::idClicked, this, &TSelectListForm::SelectList);
    // This first call stores nothing because m_editing is still -1; it checks the first button and
    // fills the grid.
    SelectList(0);
}

void TSelectListForm::SelectList(int index) {
    if (index < 0 || index >= Offered().size())
        return;
    // The old list must be stored before fillList overwrites the grid and m_editing. Choosing the
    // same list again also stores and refills it, which makes its empty rows disappear.
    storeList();
    // Checking a button from code does not emit idClicked, so this does not call SelectList again.
    if (QAbstractButton* b = rgLists->button(index); b && !b->isChecked())
        b->setChecked(true);
    fillList(index);
}

void TSelectListForm::storeList() {
    if (m_editing < 0)
        return;
    // Moving the current cell away ends an edit in progress and keeps its text.
    grdList->setCurrentIndex(QModelIndex());
    // The list info holds a pointer to a member, which picks the list inside m_lists to overwrite.
    QStringList& list = m_lists.*Offered()[m_editing].member;
    list.clear();
    for (int r = 0; r < grdList->rowCount(); ++r) {
        const QTableWidgetItem* item = grdList->item(r, 0);
        const QString text = item ? item->text() : QString();
        // Rows "A", "" and "B" are stored as "A" and "B". Text is not trimmed, so a row holding
        // just a space is kept.
        if (!text.isEmpty())
            list << text;
    }
}

void TSelectListForm::fillList(int index) {
    const QStringList& list = m_lists.*Offered()[index].member;
    grdList->setRowCount(0);
    grdList->setRowCount(static_cast<int>(list.size()));
    for (int r = 0; r < list.size(); ++r)
        grdList->setItem(r, 0, new QTableWidgetItem(list.at(r)));
    // Set last, once the grid really holds this list, because storeList trusts it to choose where
    // the rows go.
    m_editing = index;
}

void TSelectListForm::btnAddClick() {
    const int row = grdList->rowCount();
    grdList->insertRow(row);
    // The new row starts empty; if nothing is typed, storeList leaves it out.
    grdList->setItem(row, 0, new QTableWidgetItem);
    grdList->setCurrentCell(row, 0);
    grdList->setFocus();
}

void TSelectListForm::btnDeleteClick() {
    const int row = grdList->currentRow();
    // With no current cell currentRow() is -1, and nothing is removed.
    if (row >= 0)
        grdList->removeRow(row);
}

void TSelectListForm::moveRow(int by) {
    const int row = grdList->currentRow();
    const int other = row + by;
    // Moving row 0 up gives other = -1, and moving the last of 3 rows down gives other = 3; both
    // are refused, as is a move with no current row.
    if (grdList->rowCount() <= 1 || row < 0 || other < 0 || other >= grdList->rowCount())
        return;
    grdList->setCurrentIndex(QModelIndex()); // keeps the text of an edit in progress
    // takeItem hands over ownership without deleting the item, so the two can change places. A
    // cell that had no item gets a fresh empty one.
    QTableWidgetItem* a = grdList->takeItem(row, 0);
    QTableWidgetItem* b = grdList->takeItem(other, 0);
    grdList->setItem(row, 0, b ? b : new QTableWidgetItem);
    grdList->setItem(other, 0, a ? a : new QTableWidgetItem);
    // The selection follows the moved text, so pressing the button again moves the same entry
    // further.
    grdList->setCurrentCell(other, 0);
}

void TSelectListForm::btnUpClick() {
    moveRow(-1);
}

void TSelectListForm::btnDownClick() {
    moveRow(1);
}

void TSelectListForm::done(int result) {
    // Stored for every result, so leaving with Escape keeps the edits too; this dialog has no way
    // to discard them.
    storeList();
    QDialog::done(result);
}
