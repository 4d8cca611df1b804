/*
 * An editable drop-down that can reorder its list as it is used. In most-recently-used mode,
 * picking an entry or finishing an edit calls AddToList, which rebuilds the list through SetItems.
 * SetItems and SetValue raise m_showing while they fill the box, so that filling is not taken for
 * a pick.
 */
#include "shared/ui/TListBox.h"

#include "shared/ui/TCapitalizer.h"

#include <QLineEdit>

TListBox::TListBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Entries are offered as they are, not completed into what is typed.
    setCompleter(nullptr);
    connect(this, &QComboBox::textActivated, this, [this](const QString& text) {
        if (!m_showing && m_mru)
            AddToList(text);
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this]() {
        if (m_mru && !currentText().isEmpty() && !lineEdit()->isReadOnly())
            AddToList(currentText());
    });
}

void TListBox::SetMaxLength(int length) {
    // 32767 is the line edit's own default limit.
    lineEdit()->setMaxLength(length > 0 ? length : 32767);
}

void TListBox::SetMostRecentlyUsed(bool on, int maxItems) {
    m_mru = on;
    m_maxItems = maxItems;
}

void TListBox::SetCapitalize(bool on) {
    TCapitalizer::Set(lineEdit(), on);
}

void TListBox::SetItems(const QStringList& items) {
    // clear() also empties the line, so the text is kept and put back.
    const QString text = currentText();
    m_showing = true;
    clear();
    addItems(m_mru ? items.mid(0, m_maxItems) : items);
    setEditText(text);
    m_showing = false;
}

QStringList TListBox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TListBox::AddToList(const QString& entry) {
    if (entry.trimmed().isEmpty())
        return;
    QStringList items = Items();
    // Removing before prepending keeps an entry from appearing twice. With a limit of 3, adding B
    // to A, B, C gives B, A, C, and adding D gives D, A, B. Entries that differ only in case count
    // as different.
    items.removeAll(entry);
    items.prepend(entry);
    SetItems(items.mid(0, m_maxItems));
}

QVariant TListBox::Value() const {
    return currentText().isEmpty() ? QVariant() : QVariant(currentText());
}

void TListBox::SetValue(const QVariant& value) {
    m_showing = true;
    setEditText(value.toString());
    lineEdit()->setCursorPosition(0);
    m_showing = false;
}
