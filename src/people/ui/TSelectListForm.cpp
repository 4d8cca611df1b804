#include "people/ui/TSelectListForm.h"

#include "core/model/TSelectionLists.h"
#include "core/model/TUserMessages.h"
#include "core/ui/THelpWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

const QVector<QPair<QString, QString>>& TSelectListForm::Offered() {
    static const QVector<QPair<QString, QString>> lists = {
        {QStringLiteral("Title (People)"), QStringLiteral("Titles")},
        {QStringLiteral("Marital Status (People)"), QStringLiteral("MaritalStatus")},
        {QStringLiteral("Household Relationship (People)"), QStringLiteral("HouseholdRelationships")},
        {QStringLiteral("City (People)"), QStringLiteral("Cities")},
        {QStringLiteral("State (People)"), QStringLiteral("States")},
        {QStringLiteral("Postal Code (People)"), QStringLiteral("PostalCodes")},
        {QStringLiteral("Country (People)"), QStringLiteral("Countries")},
        {QStringLiteral("Type (Small Groups)"), QStringLiteral("CellTypes")},
        {QStringLiteral("Location (Small Groups)"), QStringLiteral("CellLocations")},
        {QStringLiteral("Roles (Activities)"), QStringLiteral("ActivityRoles")},
        {QStringLiteral("Description (Meetings)"), QStringLiteral("MeetingDescriptions")},
        {QStringLiteral("Event Names (Equipping)"), QStringLiteral("EquippingNames")},
        {QStringLiteral("Event Locations (Equipping)"), QStringLiteral("EquippingLocations")},
        {QStringLiteral("Session Titles (Equipping)"), QStringLiteral("SessionTitles")},
        {QStringLiteral("Session Locations (Equipping)"), QStringLiteral("SessionLocations")},
        {QStringLiteral("Type (Pastoral Care)"), QStringLiteral("VisitTypes")},
        {QStringLiteral("Location (Pastoral Care)"), QStringLiteral("VisitLocations")},
        {QStringLiteral("Category (Library)"), QStringLiteral("LibraryCategories")},
        {QStringLiteral("Media (Library)"), QStringLiteral("LibraryMedia")},
    };
    return lists;
}

TSelectListForm::TSelectListForm(TSelectionLists& lists, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_lists(lists), m_messages(messages) {
    setWindowTitle(QStringLiteral("Selection Lists"));
    auto* layout = new QHBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Selection Lists"), this);
    auto* radios = new QVBoxLayout(group);
    rgLists = new QButtonGroup(this);
    for (int i = 0; i < Offered().size(); ++i) {
        auto* radio = new QRadioButton(Offered()[i].first, group);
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
    auto button = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button(QStringLiteral("&Add"), "btnAdd");
    btnDelete = button(QStringLiteral("&Delete"), "btnDelete");
    btnUp = button(QStringLiteral("Up"), "btnUp");
    btnDown = button(QStringLiteral("Down"), "btnDown");
    buttons->addStretch();
    btnClose = button(QStringLiteral("&Close"), "btnClose");
    btnHelp = button(QStringLiteral("&Help"), "btnHelp");
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, &TSelectListForm::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TSelectListForm::btnDeleteClick);
    connect(btnUp, &QPushButton::clicked, this, &TSelectListForm::btnUpClick);
    connect(btnDown, &QPushButton::clicked, this, &TSelectListForm::btnDownClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnHelp, &QPushButton::clicked, this, []() { THelpWindow::ShowTopic(340); });
    connect(rgLists, &QButtonGroup::idClicked, this, &TSelectListForm::SelectList);
    SelectList(0);
}

void TSelectListForm::SelectList(int index) {
    if (index < 0 || index >= Offered().size())
        return;
    storeList();
    if (QAbstractButton* b = rgLists->button(index); b && !b->isChecked())
        b->setChecked(true);
    fillList(index);
}

void TSelectListForm::storeList() {
    if (m_editing < 0)
        return;
    // Moving the current cell away ends an edit in progress and keeps its text.
    grdList->setCurrentIndex(QModelIndex());
    QStringList* list = m_lists.ByName(Offered()[m_editing].second);
    if (!list)
        return;
    list->clear();
    for (int r = 0; r < grdList->rowCount(); ++r) {
        const QTableWidgetItem* item = grdList->item(r, 0);
        const QString text = item ? item->text() : QString();
        if (!text.isEmpty())
            *list << text;
    }
}

void TSelectListForm::fillList(int index) {
    const QStringList* list = m_lists.ByName(Offered()[index].second);
    grdList->setRowCount(0);
    if (list) {
        grdList->setRowCount(static_cast<int>(list->size()));
        for (int r = 0; r < list->size(); ++r)
            grdList->setItem(r, 0, new QTableWidgetItem(list->at(r)));
    }
    m_editing = index;
}

void TSelectListForm::btnAddClick() {
    const int row = grdList->rowCount();
    grdList->insertRow(row);
    grdList->setItem(row, 0, new QTableWidgetItem);
    grdList->setCurrentCell(row, 0);
    grdList->setFocus();
}

void TSelectListForm::btnDeleteClick() {
    const int row = grdList->currentRow();
    if (row >= 0)
        grdList->removeRow(row);
}

void TSelectListForm::moveRow(int by) {
    const int row = grdList->currentRow();
    const int other = row + by;
    if (grdList->rowCount() <= 1 || row < 0 || other < 0 || other >= grdList->rowCount())
        return;
    grdList->setCurrentIndex(QModelIndex()); // keeps the text of an edit in progress
    QTableWidgetItem* a = grdList->takeItem(row, 0);
    QTableWidgetItem* b = grdList->takeItem(other, 0);
    grdList->setItem(row, 0, b ? b : new QTableWidgetItem);
    grdList->setItem(other, 0, a ? a : new QTableWidgetItem);
    grdList->setCurrentCell(other, 0);
}

void TSelectListForm::btnUpClick() {
    moveRow(-1);
}

void TSelectListForm::btnDownClick() {
    moveRow(1);
}

void TSelectListForm::done(int result) {
    storeList();
    QDialog::done(result);
}
