/*
 * Gives a grid cell an editor that suits its field and moves values between that editor and the
 * model. createEditor picks the box, setEditorData fills it, and setModelData reads it back
 * through readEditor. An editor that is no TValueEditor is left to QStyledItemDelegate at each
 * step. Text that cannot be read is met in two places: eventFilter keeps the cell open on Tab or
 * Enter, and setModelData writes nothing and shows the reason afterwards.
 */
#include "shared/ui/TFieldDelegate.h"

#include "core/model/EQvError.h"
#include "core/model/TLookupList.h"
#include "core/model/TTable.h"
#include "core/model/TTableModel.h"
#include "shared/ui/TDateBox.h"
#include "shared/ui/TLookupBox.h"
#include "shared/ui/TMoneyBox.h"
#include "shared/ui/TTextBox.h"
#include "shared/ui/TTimeBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

TFieldDelegate::TFieldDelegate(TTableModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

QWidget* TFieldDelegate::NewEditor(const TField& field, QWidget* parent, TLookupList* lookups) {
    // Tested before the data type, which would otherwise choose a box for the bare value instead
    // of a list.
    if (field.FieldKind() == TField::fkLookup) {
        auto* box = new TLookupBox(parent);
        // A list handed in is shared by the caller; without one the box is given the field's own
        // lookup table, if there is one.
        if (lookups)
            box->SetList(lookups);
        else if (field.LookupDataSet)
            box->SetLookup(field.LookupDataSet, field.LookupKeyFields, field.LookupResultField);
        return box;
    }
    switch (field.DataType()) {
    case TFieldType::Date:
    case TFieldType::DateTime:
        return new TDateBox(parent);
    case TFieldType::Time:
        return new TTimeBox(parent);
    case TFieldType::Currency:
        return new TMoneyBox(parent);
    default: {
        auto* box = new TTextBox(parent);
        box->SetKind(field.DataType(), field.Size());
        return box;
    }
    }
}

const TField* TFieldDelegate::fieldOf(const QModelIndex& index) const {
    const int fieldIndex = m_model->FieldIndex(index.column());
    // Null tells createEditor that the column has no field behind it, and the base class then
    // makes the editor.
    if (fieldIndex < 0 || !m_model->Table())
        return nullptr;
    return m_model->Table()->Field(fieldIndex);
}

TLookupList* TFieldDelegate::lookupList(const TField& field) const {
    // A reference to the entry, so a list made below is stored and the next editor of the same
    // field uses it again.
    TLookupList*& list = m_lists[field.Index()];
    // A stored list whose source is no longer the field's lookup table is pointed at the new one,
    // not replaced.
    if (!list)
        list = new TLookupList(field.LookupDataSet, field.LookupKeyFields, field.LookupResultField,
                               const_cast<TFieldDelegate*>(this));
    else if (list->Source() != field.LookupDataSet)
        list->SetSource(field.LookupDataSet, field.LookupKeyFields, field.LookupResultField);
    return list;
}

QWidget* TFieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const TField* field = fieldOf(index);
    // Boolean cells keep the base class's editor.
    if (!field || field->DataType() == TFieldType::Boolean)
        return QStyledItemDelegate::createEditor(parent, option, index);
    QWidget* editor =
        NewEditor(*field, parent, field->FieldKind() == TField::fkLookup ? lookupList(*field) : nullptr);
    editor->setObjectName(QStringLiteral("CellEditor"));
    return editor;
}

void TFieldDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    TValueEditor* value = TValueEditor::Of(editor);
    if (!value)
        return QStyledItemDelegate::setEditorData(editor, index);
    // What the user typed stays: a repaint of the row does not put the stored value back.
    QLineEdit* line = qobject_cast<QLineEdit*>(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor))
        line = box->lineEdit();
    // QLineEdit sets this flag when the user types and clears it in setText, so a box that was
    // only filled is still refreshed.
    if (line && line->isModified())
        return;
    // Read under KeyRole, so a lookup box is set by its key and not by the text the cell shows.
    value->SetValue(index.data(TTableModel::KeyRole));
    // The cell's text is selected, so the key that opened the editor, and the ones after it,
    // replace it rather than being put in front of it.
    if (line)
        line->selectAll();
}

bool TFieldDelegate::readEditor(QWidget* editor, QVariant* value) const {
    TValueEditor* v = TValueEditor::Of(editor);
    // True with the value left untouched; setModelData has already passed such editors to the base
    // class.
    if (!v)
        return true;
    try {
        *value = v->Value();
        return true;
    } catch (const EQvError& e) {
        showRefusal(editor, e.Message());
        return false;
    }
}

void TFieldDelegate::showRefusal(QWidget* editor, const QString& message) const {
    // Shown once the event that found it is over, over the grid's window.
    QPointer<QWidget> window = editor->window();
    QPointer<QWidget> focus = editor;
    // With the window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, window, [window, focus, message]() {
        if (!window)
            return;
        // The message runs its own event loop, in which the editor may be deleted, so its pointer
        // is tested only afterwards.
        QMessageBox::critical(window, window->windowTitle(), message);
        if (focus)
            focus->setFocus();
    });
}

void TFieldDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    if (!TValueEditor::Of(editor))
        return QStyledItemDelegate::setModelData(editor, model, index);
    QVariant value;
    // On a refusal the model keeps the value it had.
    if (!readEditor(editor, &value))
        return;
    model->setData(index, value, Qt::EditRole);
}

bool TFieldDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    TValueEditor* value = TValueEditor::Of(editor);
    if (!value)
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            // Escape first closes the list under a name box; then it gives the cell up.
            if (auto* box = qobject_cast<TLookupBox*>(editor); box && box->ListShown()) {
                // The key stops here, so the cell stays open; a second Escape finds no list and
                // reaches the base class, which closes the editor.
                box->HideList();
                return true;
            }
        } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                   key == Qt::Key_Enter) {
            // A text that cannot be read keeps the cell open, with the reason.
            try {
                // Called only to see whether it raises; the value itself is read again in
                // setModelData.
                value->Value();
            } catch (const EQvError& e) {
                // The message takes the focus from the editor; the FocusOut branch below ignores
                // that because the grid's window is then not the active one.
                QMessageBox::critical(editor->window(), editor->window()->windowTitle(), e.Message());
                editor->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A message or another window over the grid is no leaving of the cell.
        if (!editor->isActiveWindow())
            return true;
    }
    // Readable text gets this far, and the base class commits it and closes the editor on Tab,
    // Enter or a real loss of focus.
    return QStyledItemDelegate::eventFilter(object, event);
}
