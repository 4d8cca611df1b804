#pragma once

#include <QHash>
#include <QStyledItemDelegate>

class TField;
class TLookupList;
class TTableModel;

// Edits the cells of a grid over a table object with the editor of each field's kind of value,
// the same editor a bound box or a dialog uses: text up to the field's length, numbers, money,
// dates and times read as typed by TUserValues, and a lookup column (a member's name) through a
// TLookupBox that stores the chosen entry's key. Enter or Tab on a text that cannot be read
// shows why and keeps the cell open; nothing else is ever stored in its place.
class TFieldDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TFieldDelegate(TTableModel* model, QObject* parent);

    // The editor of a field's kind of value: for a lookup field a TLookupBox on the list given.
    static QWidget* NewEditor(const TField& field, QWidget* parent, TLookupList* lookups = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    const TField* fieldOf(const QModelIndex& index) const;
    TTableModel* Model() const { return m_model; }
    // The value the editor holds, or false with the reason shown when it cannot be read.
    bool readEditor(QWidget* editor, QVariant* value) const;
    void showRefusal(QWidget* editor, const QString& message) const;

private:
    TLookupList* lookupList(const TField& field) const;

    TTableModel* m_model;
    mutable QHash<int, TLookupList*> m_lists; // by field index: the cells of a column share one
};
