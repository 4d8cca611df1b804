#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// A grid column typed into like a box with remembered entries: the editor offers the entries
// (most recent first), and an entry typed that is not there yet joins them at the top.
class TListColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TListColumnDelegate(const QStringList& entries, int maxEntries, QObject* parent = nullptr);

    const QStringList& Entries() const { return m_entries; }
    void SetEntries(const QStringList& entries);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    mutable QStringList m_entries;
    int m_max;
};
