#include "shared/ui/TDBDateEdit.h"

#include "core/model/TTable.h"
#include "shared/ui/TFieldLink.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
const QDate emptyDate(100, 1, 1);
}

TDBDateEdit::TDBDateEdit(TDataSource* source, const QString& fieldName, QWidget* parent) : QDateEdit(parent) {
    setObjectName(QStringLiteral("de") + fieldName);
    setCalendarPopup(true);
    setMinimumDate(emptyDate);
    setSpecialValueText(QStringLiteral(" "));
    setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat).contains(QLatin1String("yyyy"))
                         ? QLocale().dateFormat(QLocale::ShortFormat)
                         : QStringLiteral("yyyy-MM-dd"));
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            setDate(d.isValid() ? d : emptyDate);
        },
        [this]() -> QVariant { return IsEmpty() ? QVariant() : QVariant(date()); },
        [this](bool editable) { setReadOnly(!editable); });
    connect(this, &QDateEdit::dateChanged, this, [this]() {
        if (hasFocus() || (calendarWidget() && calendarWidget()->isVisible()))
            m_link->Modified();
    });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}

void TDBDateEdit::Clear() {
    setDate(emptyDate);
    m_link->Modified();
}

void TDBDateEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !isReadOnly() &&
        lineEdit()->selectedText() == lineEdit()->text()) {
        Clear();
        return;
    }
    if (IsEmpty() && !isReadOnly() && event->text().size() == 1 && event->text().at(0).isDigit()) {
        // Typing into an empty box starts from today rather than from the empty marker.
        setDate(QDate::currentDate());
        lineEdit()->selectAll();
    }
    QDateEdit::keyPressEvent(event);
}
