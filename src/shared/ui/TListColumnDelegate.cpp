/*
 * Edits a grid column through a TListBox while the delegate itself remembers the entries, as each
 * edit gets a new box. createEditor fills the box from m_entries, and setModelData stores the text
 * and moves it to the top for the next editor.
 */
#include "shared/ui/TListColumnDelegate.h"

#include "core/model/TField.h"
#include "core/model/TFieldDef.h"
#include "shared/ui/TListBox.h"
#include "shared/ui/TTableGrid.h"

TListColumnDelegate::TListColumnDelegate(const QStringList& entries, int maxEntries, TTableGrid* grid)
    : TFieldDelegate(grid->Model(), grid), m_max(maxEntries) {
    SetEntries(entries);
}

void TListColumnDelegate::SetEntries(const QStringList& entries) {
    m_entries = entries.mid(0, m_max);
}

QWidget* TListColumnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    auto* box = new TListBox(parent);
    box->setObjectName(QStringLiteral("CellEditor"));
    const TField* field = fieldOf(index);
    // Only string fields have a length to keep to; 0 lifts the limit for the others.
    box->SetMaxLength(field && field->DataType() == TFieldType::String ? field->Size() : 0);
    box->SetItems(m_entries);
    return box;
}

void TListColumnDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    auto* box = qobject_cast<TListBox*>(editor);
    if (!box)
        return;
    const QString text = box->currentText().trimmed();
    // Blank text is stored as null, not as an empty string, and is not remembered.
    model->setData(index, text.isEmpty() ? QVariant() : QVariant(text), Qt::EditRole);
    if (!text.isEmpty()) {
        // Possible in a const method because m_entries is mutable.
        m_entries.removeAll(text);
        m_entries.prepend(text);
        m_entries = m_entries.mid(0, m_max);
    }
}
