/*
 * Asks for a value of the table's first sort field and moves the table to the record it names. The
 * constructor looks at that field's type and makes either a date box or an editable drop-down, so
 * exactly one of m_date and m_text is set, and Apply branches on m_date. OK only closes the
 * dialog, after making sure that a date can be read; the table stays where it is until Apply is
 * called.
 */
#include "shared/ui/TFindForm.h"

#include "core/model/EQvError.h"
#include "core/model/TTable.h"
#include "core/ui/TMessageBoxes.h"
#include "shared/ui/TDateBox.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace {

// The records of a table as lines of their sort fields, read as the list shows them.
class TKeyListModel : public QAbstractListModel {
public:
    // Names the table does not know are skipped, so m_fields holds only usable field indexes. The
    // row count is taken once, so the model does not follow records added or removed later.
    TKeyListModel(TTable& table, const QStringList& fields, QObject* parent)
        : QAbstractListModel(parent), m_table(table) {
        for (const QString& f : fields)
            if (TField* field = table.FindField(f))
                m_fields << field->Index();
        m_rows = table.RecordCount();
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        QStringList parts;
        for (int f : m_fields)
            parts << TField::DisplayTextOf(m_table.Field(f)->DataType(), m_table.ValueAt(index.row(), f));
        // An editable combo box puts the EditRole text into its line, so that role gives the first
        // field alone, the one Apply searches by. With the fields "Smith" and "Leeds" the list
        // shows "Smith Leeds" and the line gets "Smith".
        return role == Qt::EditRole ? QVariant(parts.value(0)) : QVariant(parts.join(QLatin1Char(' ')));
    }

private:
    TTable& m_table;
    QVector<int> m_fields;
    int m_rows = 0;
};

} // namespace

TFindForm::TFindForm(TTable& table, QWidget* parent) : QDialog(parent), m_table(table) {
    setWindowTitle(QStringLiteral("Find"));
    setObjectName(QStringLiteral("TFindForm"));
    AdjustFormFont(this);
    m_fields = table.IndexFieldNames();
    // A table without a sort order is searched by its first field.
    if (m_fields.isEmpty() && table.FieldCount() > 0)
        m_fields << table.Field(0)->FieldName();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Find"), this));
    TField* first = table.FindField(m_fields.value(0));
    if (first && (first->DataType() == TFieldType::Date || first->DataType() == TFieldType::DateTime)) {
        m_date = new TDateBox(this);
        m_date->setObjectName(QStringLiteral("deFind"));
        m_date->setMinimumWidth(200);
        const QDate current = first->AsDate();
        m_date->SetDate(current.isValid() ? current : QDate::currentDate());
        m_date->selectAll();
        layout->addWidget(m_date);
    } else {
        m_text = new QComboBox(this);
        m_text->setObjectName(QStringLiteral("cbFind"));
        m_text->setEditable(true);
        m_text->setInsertPolicy(QComboBox::NoInsert);
        m_text->setMinimumWidth(260);
        // Sized by a length, not by measuring every record of a large table.
        m_text->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_text->setMinimumContentsLength(30);
        auto* view = new QListView(m_text);
        view->setUniformItemSizes(true);
        m_text->setView(view);
        m_text->setModel(new TKeyListModel(table, m_fields, m_text));
        // Setting the model selects the first row. Without this reset Apply could take that row
        // for one the user picked.
        m_text->setCurrentIndex(-1);
        m_text->setEditText(first ? first->AsString() : QString());
        m_text->lineEdit()->selectAll();
        layout->addWidget(m_text);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this]() {
        // A date that cannot be read is said so here, with the dialog still open to mend it.
        if (m_date) {
            try {
                // Only the exception matters here; Apply reads the date again.
                m_date->RequiredDate();
            } catch (const EQvError& e) {
                TMessageBoxes(this).ShowError(e.Message());
                return;
            }
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Comes last, because the size hint depends on the widgets added above.
    setFixedSize(sizeHint());
}

void TFindForm::Apply() {
    if (m_date) {
        m_table.FindNearest({m_date->RequiredDate()});
        return;
    }
    const int row = m_text->currentIndex();
    // The index can stay on a picked row while the text is edited, so the row counts only if its
    // text is still in the line. This lets the user pick the second of two "Smith" records, which
    // a search by text could not tell apart. The row number is used as a record position, so the
    // table's order must not have changed since the dialog was built.
    if (row >= 0 && m_text->itemText(row) == m_text->currentText()) {
        m_table.GotoBookmark(m_table.BookmarkAt(row));
        return;
    }
    const QString text = m_text->currentText();
    // Empty text leaves the table where it is.
    if (!text.isEmpty())
        m_table.Locate(m_fields.value(0), {text}, TTable::loPartialKey);
}
