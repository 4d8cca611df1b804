#pragma once

#include "shared/ui/TFieldDelegate.h"

#include <QStringList>

class TTableGrid;

// A grid column typed into like a box with remembered entries (TListBox): the editor offers the
// entries (most recent first), takes no more text than the field holds, and an entry typed that
// is not there yet joins them at the top.
class TListColumnDelegate : public TFieldDelegate {
    Q_OBJECT
public:
    TListColumnDelegate(const QStringList& entries, int maxEntries, TTableGrid* grid);

    const QStringList& Entries() const { return m_entries; }
    void SetEntries(const QStringList& entries);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    mutable QStringList m_entries;
    int m_max;
};
