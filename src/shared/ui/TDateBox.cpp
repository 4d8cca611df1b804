/*
 * Holds one date as text, leaves parsing and formatting to TUserValues, and can fill the text from
 * a popup calendar. The readers all rest on ReadDate: Value lets its EQvError through, Date turns
 * it into an invalid date, and RequiredDate refuses an empty box too. Clear and pick change the
 * text from code, so they send the signals of a user's edit themselves.
 */
#include "shared/ui/TDateBox.h"

#include "core/model/EQvError.h"
#include "core/model/TUserValues.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

TDateBox::TDateBox(QWidget* parent) : QLineEdit(parent) {
    setToolTip(tr("Type a date such as %1, or pick one from the calendar (Alt+Down)")
                   .arg(TUserValues().FormatDate(QDate(1980, 6, 14))));
    QAction* open = addAction(
        QIcon::fromTheme(QStringLiteral("x-office-calendar"), style()->standardIcon(QStyle::SP_ArrowDown)),
        QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("acCalendar"));
    open->setToolTip(tr("Calendar"));
    connect(open, &QAction::triggered, this, [this]() { ShowCalendar(); });
}

QDate TDateBox::ReadDate() const {
    return TUserValues().ParseDate(text());
}

QDate TDateBox::RequiredDate() {
    try {
        const QDate date = ReadDate();
        // An empty box raises nothing in ReadDate, so it is refused here; the catch below then
        // serves both refusals.
        if (!date.isValid())
            throw EQvError(
                tr("Type a date, such as %1.").arg(TUserValues().FormatDate(QDate::currentDate())));
        return date;
    } catch (const EQvError&) {
        setFocus();
        selectAll();
        throw;
    }
}

QDate TDateBox::Date() const {
    try {
        return ReadDate();
    } catch (const EQvError&) {
        return QDate();
    }
}

void TDateBox::SetDate(const QDate& date) {
    setText(TUserValues().FormatDate(date));
    setCursorPosition(0);
}

QVariant TDateBox::Value() const {
    const QDate d = ReadDate();
    return d.isValid() ? QVariant(d) : QVariant();
}

void TDateBox::SetValue(const QVariant& v) {
    // A date-time loses its time: 14 June 1980 20:30 becomes 14 June 1980.
    SetDate(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
}

void TDateBox::Clear() {
    if (isReadOnly())
        return;
    clear();
    // QLineEdit sends textEdited only for the user's own edits, not for clear().
    Q_EMIT textEdited(QString());
    Q_EMIT editingFinished();
}

void TDateBox::pick(const QDate& date) {
    if (m_popup)
        m_popup->hide();
    setFocus();
    // ShowCalendar opens for a read-only box too, so the pick is dropped here, after the popup is
    // hidden and the focus is back.
    if (isReadOnly() || !date.isValid())
        return;
    SetDate(date);
    Q_EMIT textEdited(text());
    Q_EMIT Picked();
}

void TDateBox::ShowCalendar() {
    // The popup is built on first use and kept for later calls.
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("CalendarPopup"));
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setGridVisible(true);
        layout->addWidget(m_calendar);
        // activated brings the Enter key, clicked a single mouse click; both end in pick.
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) { pick(d); });
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) { pick(d); });
    }
    const QDate current = Date();
    // Text that is no date counts as none here, so the calendar opens at today instead of raising.
    const QDate shown = current.isValid() ? current : QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void TDateBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        ShowCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
