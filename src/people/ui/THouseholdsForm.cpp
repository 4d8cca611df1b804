/*
 * Shows the households in a grid and deletes those without members. OpenHouseholds copies the
 * database rows into an item model, and FamilyId and Members read from that model, so they can lag
 * behind the database. btnDeleteClick therefore looks at the shown count first, asks the user, and
 * leaves the final decision to DeleteEmpty. Database errors are shown as messages and leave the
 * window open.
 */
#include "people/ui/THouseholdsForm.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TMessageBoxes.h"
#include "people/model/THouseholdList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

namespace {

// In the order of THouseholdsForm::TColumn.
const char* const columns[] = {"Name", "Members",        "Address 1",   "Address 2",
                               "City", "State/Province", "Postal Code", "Home Phone"};

// The household's id travels with its row under this role on the Name item, without being
// displayed.
constexpr int FamilyIdRole = Qt::UserRole + 1;

} // namespace

THouseholdsForm::THouseholdsForm(TDatabase& db, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_db(db), m_messages(messages) {
    setObjectName(QStringLiteral("HouseholdsForm"));
    setWindowTitle(QStringLiteral("Households"));
    resize(900, 520);

    auto* layout = new QVBoxLayout(this);
    // The column count comes from the columns array. That array, TColumn and the texts in
    // OpenHouseholds must be changed together.
    m_model = new QStandardItemModel(0, static_cast<int>(std::size(columns)), this);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, QLatin1String(columns[c]));
    grdHouseholds = new QTableView(this);
    grdHouseholds->setObjectName(QStringLiteral("grdHouseholds"));
    grdHouseholds->setModel(m_model);
    grdHouseholds->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdHouseholds->setSelectionMode(QAbstractItemView::SingleSelection);
    grdHouseholds->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHouseholds->verticalHeader()->hide();
    grdHouseholds->horizontalHeader()->setHighlightSections(false);
    layout->addWidget(grdHouseholds, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter must not delete anything: neither button is pressed by it.
    for (QPushButton* b : {btnDelete, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(btnDelete, &QPushButton::clicked, this, &THouseholdsForm::btnDeleteClick);
    // Deletions are carried out one by one as they are confirmed, so closing has nothing left to
    // save or undo.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    AdjustFormFont(this);
    // The grid reads better a point smaller than the rest of the window.
    QFont gridFont = font();
    // pointSizeF is -1 for a font sized in pixels, and a size must stay above zero, so such fonts
    // are left alone. A 9 point form font gives an 8 point grid.
    if (gridFont.pointSizeF() > 1)
        gridFont.setPointSizeF(gridFont.pointSizeF() - 1);
    grdHouseholds->setFont(gridFont);

    // The rows are read last so that the columns are fitted to their contents in the final grid
    // font.
    OpenHouseholds();
}

void THouseholdsForm::OpenHouseholds() {
    // The old rows go before the read, so after an error the grid does not show them as if they
    // were current.
    m_model->removeRows(0, m_model->rowCount());
    try {
        for (const THouseholdList::TRow& h : THouseholdList::Read(m_db)) {
            // Same order as TColumn. The empty string only holds the place of the member count,
            // which is stored as a number below.
            const QString texts[] = {h.FullName, QString(), h.Address1, h.Address2,
                                     h.City,     h.State,   h.Zip,      h.HomePhone};
            QList<QStandardItem*> row;
            for (int c = 0; c < static_cast<int>(std::size(columns)); ++c) {
                auto* item = new QStandardItem;
                item->setEditable(false);
                if (c == colMembers) {
                    item->setData(h.Members, Qt::DisplayRole);
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                } else {
                    item->setText(texts[c]);
                }
                row << item;
            }
            // FamilyId looks for the id on the Name item, the first of the row. appendRow then
            // hands the items over to the model.
            row.first()->setData(h.FamilyId, FamilyIdRole);
            m_model->appendRow(row);
        }
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
    grdHouseholds->resizeColumnsToContents();
    // Selecting the row also makes it the current one, which is what btnDeleteClick works on. An
    // empty grid has no current row, and Delete then does nothing.
    if (m_model->rowCount() > 0)
        grdHouseholds->selectRow(0);
}

// The row must lie between 0 and RowCount() - 1, here and in Members, because the model has no
// item for any other.
qint64 THouseholdsForm::FamilyId(int row) const {
    return m_model->item(row, colName)->data(FamilyIdRole).toLongLong();
}

int THouseholdsForm::Members(int row) const {
    return m_model->item(row, colMembers)->data(Qt::DisplayRole).toInt();
}

int THouseholdsForm::RowCount() const {
    return m_model->rowCount();
}

void THouseholdsForm::btnDeleteClick() {
    const QModelIndex current = grdHouseholds->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const QString attached = QStringLiteral("This household cannot be deleted because there are\n"
                                            "people attached to it.");
    // The shown count is enough to refuse at once, without a question or a database call.
    if (Members(row) != 0) {
        m_messages.ShowInformation(attached);
        return;
    }
    if (!m_messages.Confirm(QStringLiteral("Are you sure you want to delete this household?")))
        return;
    try {
        int members = 0;
        if (!THouseholdList::DeleteEmpty(m_db, FamilyId(row), &members)) {
            // Someone was put into it meanwhile: it stays, and the list shows its members.
            m_model->item(row, colMembers)->setData(members, Qt::DisplayRole);
            m_messages.ShowInformation(attached);
            return;
        }
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        return;
    }
    m_model->removeRow(row);
    // The household that moved up is selected, or the new last one. With five rows, deleting row 1
    // selects row 1 again, and deleting row 4 selects qMin(4, 3) = 3.
    if (m_model->rowCount() > 0)
        grdHouseholds->selectRow(qMin(row, m_model->rowCount() - 1));
}

void THouseholdsForm::keyPressEvent(QKeyEvent* event) {
    // This must come before the base class, which would close the dialog on Escape. The question
    // in btnDeleteClick still stands between the key and a deletion. Escape with a modifier goes
    // to the base class like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnDeleteClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
