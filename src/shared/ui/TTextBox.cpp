/*
 * Edits one field value as text, converting both ways by the field's type and the user's formats.
 * SetKind() comes first, since it sets the type that Value() and SetValue() convert with, along
 * with the length limit that pasting is measured against.
 */
#include "shared/ui/TTextBox.h"

#include "core/model/TField.h"
#include "core/model/TUserValues.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>

TTextBox::TTextBox(QWidget* parent) : QLineEdit(parent) {}

void TTextBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        pasteSaying();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TTextBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste")) {
            // The menu's own paste is disconnected first; otherwise one click would paste twice.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, &TTextBox::pasteSaying);
        }
    menu->popup(event->globalPos());
}

void TTextBox::pasteSaying() {
    const QString pasted = QGuiApplication::clipboard()->text();
    // Selected text is replaced, so it counts as free room. With a limit of 10 and 8 characters of
    // which 3 are selected, 5 fit; pasting 9 shows the message.
    const int room = maxLength() - static_cast<int>(text().size() - selectedText().size());
    if (pasted.size() > room)
        QToolTip::showText(mapToGlobal(QPoint(0, height())),
                           tr("Only the first %1 of the %2 characters pasted fit in this box.")
                               .arg(qMax(0, room))
                               .arg(pasted.size()),
                           this);
    // The paste goes ahead either way, and the line edit itself cuts off what exceeds maxLength().
    paste();
}

void TTextBox::SetKind(TFieldType type, int size) {
    m_type = type;
    // The field's size limits String fields alone; other types, or a size of 0, get the line
    // edit's usual maximum.
    setMaxLength(type == TFieldType::String && size > 0 ? size : 32767);
    const bool number = !IsText(type);
    setAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

QString TTextBox::DisplayText(TFieldType type, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QString();
    const TUserValues values;
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return QString::number(v.toLongLong());
    case TFieldType::Float:
        return values.FormatFloat(v.toDouble());
    case TFieldType::Currency:
        return values.FormatMoney(v.value<TCurrency>());
    case TFieldType::Date:
        return values.FormatDate(v.toDate());
    case TFieldType::Time:
        return values.FormatTime(v.toTime());
    default:
        return TField::DisplayTextOf(type, v);
    }
}

QVariant TTextBox::ReadText(TFieldType type, const QString& text) {
    // Blank text means no value for every type, so a text field holding only spaces also reads as
    // null. Other text is returned untrimmed.
    if (text.trimmed().isEmpty())
        return QVariant();
    const TUserValues values;
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return values.ParseInteger(text);
    case TFieldType::Float:
        return values.ParseFloat(text);
    case TFieldType::Currency:
        return QVariant::fromValue(values.ParseMoney(text));
    case TFieldType::Date:
        return values.ParseDate(text);
    case TFieldType::Time:
        return values.ParseTime(text);
    default:
        return text;
    }
}

QVariant TTextBox::Value() const {
    return ReadText(m_type, text());
}

void TTextBox::SetValue(const QVariant& value) {
    setText(DisplayText(m_type, value));
    // Shows a long value from its beginning, as setText() leaves the cursor at the end.
    setCursorPosition(0);
}
