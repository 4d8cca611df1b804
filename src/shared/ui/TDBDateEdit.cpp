#include "shared/ui/TDBDateEdit.h"

#include "core/model/EQvError.h"
#include "core/model/TUserValues.h"
#include "shared/ui/TFieldLink.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

TDBDateEdit::TDBDateEdit(TDataSource* source, const QString& fieldName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("de") + fieldName);
    setToolTip(tr("Type a date such as %1, or pick one from the calendar (Alt+Down)")
                   .arg(TUserValues().FormatDate(QDate(1980, 6, 14))));
    QAction* open = addAction(
        QIcon::fromTheme(QStringLiteral("x-office-calendar"), style()->standardIcon(QStyle::SP_ArrowDown)),
        QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("acCalendar"));
    open->setToolTip(tr("Calendar"));
    connect(open, &QAction::triggered, this, [this]() { ShowCalendar(); });
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            setText(TUserValues().FormatDate(d));
            setCursorPosition(0);
        },
        [this]() -> QVariant {
            const QDate d = TUserValues().ParseDate(text());
            return d.isValid() ? QVariant(d) : QVariant();
        },
        [this](bool editable) { setReadOnly(!editable); });
    m_link->SetWriteMode(TFieldLink::wmOnCommit);
    connect(this, &QLineEdit::textEdited, this, [this]() { m_link->Modified(); });
    connect(this, &QLineEdit::editingFinished, this, [this]() { m_link->Commit(); });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}

QDate TDBDateEdit::Date() const {
    try {
        return TUserValues().ParseDate(text());
    } catch (const EQvError&) {
        return QDate();
    }
}

void TDBDateEdit::Clear() {
    if (isReadOnly())
        return;
    clear();
    if (m_link->Modified())
        m_link->Commit();
}

void TDBDateEdit::pick(const QDate& date) {
    if (m_popup)
        m_popup->hide();
    if (isReadOnly() || !date.isValid())
        return;
    setText(TUserValues().FormatDate(date));
    if (m_link->Modified())
        m_link->Commit();
    setFocus();
}

void TDBDateEdit::ShowCalendar() {
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("CalendarPopup"));
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setGridVisible(true);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) { pick(d); });
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) { pick(d); });
    }
    const QDate current = Date();
    const QDate shown = current.isValid() ? current : QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void TDBDateEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        ShowCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
