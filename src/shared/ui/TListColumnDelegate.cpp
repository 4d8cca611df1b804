#include "shared/ui/TListColumnDelegate.h"

#include <QComboBox>

TListColumnDelegate::TListColumnDelegate(const QStringList& entries, int maxEntries, QObject* parent)
    : QStyledItemDelegate(parent), m_max(maxEntries) {
    SetEntries(entries);
}

void TListColumnDelegate::SetEntries(const QStringList& entries) {
    m_entries = entries.mid(0, m_max);
}

QWidget* TListColumnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(m_entries);
    return box;
}

void TListColumnDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setEditText(index.data(Qt::EditRole).toString());
}

void TListColumnDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return;
    const QString text = box->currentText().trimmed();
    model->setData(index, text.isEmpty() ? QVariant() : QVariant(text), Qt::EditRole);
    if (!text.isEmpty()) {
        m_entries.removeAll(text);
        m_entries.prepend(text);
        m_entries = m_entries.mid(0, m_max);
    }
}
