#include "people/ui/THouseholdsForm.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TMessageBoxes.h"
#include "people/model/TdmPeople.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

namespace {

// Each household once, with the number of people whose household it is (0 for none).
const char* const HouseholdsSql = "SELECT COUNT(P.FAMILYID) AS MEMBERS, H.* FROM QVHouse H "
                                  "LEFT OUTER JOIN QVPeople P ON (P.FAMILYID = H.FAMILYID) "
                                  "GROUP BY H.FAMILYID "
                                  "ORDER BY H.FULLNAME";

struct TColumnInfo {
    const char* Field;
    const char* Caption;
};
// In the order of THouseholdsForm::TColumn.
const TColumnInfo columns[] = {
    {"FULLNAME", "Name"}, {"MEMBERS", "Members"},      {"ADDRESS1", "Address 1"}, {"ADDRESS2", "Address 2"},
    {"CITY", "City"},     {"STATE", "State/Province"}, {"ZIP", "Postal Code"},    {"HOMEPHONE", "Home Phone"},
};

constexpr int FamilyIdRole = Qt::UserRole + 1;

} // namespace

THouseholdsForm::THouseholdsForm(TDatabase& db, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_db(db), m_messages(messages) {
    setObjectName(QStringLiteral("HouseholdsForm"));
    setWindowTitle(QStringLiteral("Households"));
    resize(900, 520);

    auto* layout = new QVBoxLayout(this);
    m_model = new QStandardItemModel(0, static_cast<int>(std::size(columns)), this);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, QLatin1String(columns[c].Caption));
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
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    AdjustFormFont(this);
    // The grid reads better a point smaller than the rest of the window.
    QFont gridFont = font();
    if (gridFont.pointSizeF() > 1)
        gridFont.setPointSizeF(gridFont.pointSizeF() - 1);
    grdHouseholds->setFont(gridFont);

    OpenHouseholds();
}

void THouseholdsForm::OpenHouseholds() {
    m_model->removeRows(0, m_model->rowCount());
    try {
        auto q = m_db.OpenQuery(QLatin1String(HouseholdsSql));
        const QSqlRecord record = q->record();
        const int columnCount = static_cast<int>(std::size(columns));
        int fieldOf[std::size(columns)];
        for (int c = 0; c < columnCount; ++c)
            fieldOf[c] = record.indexOf(QLatin1String(columns[c].Field));
        const int familyId = record.indexOf(QStringLiteral("FAMILYID"));
        while (q->next()) {
            QList<QStandardItem*> row;
            for (int c = 0; c < columnCount; ++c) {
                auto* item = new QStandardItem;
                item->setEditable(false);
                const QVariant value = fieldOf[c] >= 0 ? q->value(fieldOf[c]) : QVariant();
                if (c == colMembers) {
                    item->setData(value.toInt(), Qt::DisplayRole);
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                } else {
                    item->setText(value.isNull() ? QString() : value.toString());
                }
                row << item;
            }
            row.first()->setData(q->value(familyId), FamilyIdRole);
            m_model->appendRow(row);
        }
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
    grdHouseholds->resizeColumnsToContents();
    if (m_model->rowCount() > 0)
        grdHouseholds->selectRow(0);
}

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
    if (Members(row) != 0) {
        m_messages.ShowInformation(attached);
        return;
    }
    if (!m_messages.Confirm(QStringLiteral("Are you sure you want to delete this household?")))
        return;
    const QVariantList familyId{FamilyId(row)};
    try {
        // Another program on the same dataset may have put someone into the household since
        // the list was read; such a household stays, and the list shows its members.
        TTransaction tx(m_db);
        const int members =
            m_db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVPeople WHERE FAMILYID = ?"), familyId)
                .toInt();
        if (members != 0) {
            m_model->item(row, colMembers)->setData(members, Qt::DisplayRole);
            m_messages.ShowInformation(attached);
            return;
        }
        m_db.ExecQuery(QStringLiteral("DELETE FROM QVHouse WHERE FAMILYID = ?"), familyId);
        tx.Commit();
        m_db.NoteChange(QLatin1String(TdmPeople::HouseholdTableName));
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        return;
    }
    m_model->removeRow(row);
    if (m_model->rowCount() > 0)
        grdHouseholds->selectRow(qMin(row, m_model->rowCount() - 1));
}

void THouseholdsForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnDeleteClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
