#include "shared/ui/TDBComboBox.h"

#include "shared/ui/TCapitalizer.h"
#include "shared/ui/TFieldLink.h"

#include <QLineEdit>

TDBComboBox::TDBComboBox(TDataSource* source, const QString& fieldName, QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("cmb") + fieldName);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            m_showing = true;
            setEditText(v.toString());
            m_showing = false;
        },
        [this]() -> QVariant { return currentText().isEmpty() ? QVariant() : QVariant(currentText()); },
        [this](bool editable) {
            if (lineEdit())
                lineEdit()->setReadOnly(!editable);
            setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
        });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this]() { m_link->Modified(); });
    connect(this, &QComboBox::textActivated, this, [this](const QString& text) {
        if (m_showing)
            return;
        m_link->Modified();
        if (m_mru)
            AddToList(text);
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this]() {
        if (m_mru && !currentText().isEmpty() && !lineEdit()->isReadOnly())
            AddToList(currentText());
    });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}

void TDBComboBox::SetMostRecentlyUsed(bool on, int maxItems) {
    m_mru = on;
    m_maxItems = maxItems;
}

void TDBComboBox::SetCapitalize(bool on) {
    TCapitalizer::Set(lineEdit(), on);
}

void TDBComboBox::SetItems(const QStringList& items) {
    const QString text = currentText();
    m_showing = true;
    clear();
    addItems(m_mru ? items.mid(0, m_maxItems) : items);
    setEditText(text);
    m_showing = false;
}

QStringList TDBComboBox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TDBComboBox::AddToList(const QString& entry) {
    if (entry.trimmed().isEmpty())
        return;
    QStringList items = Items();
    items.removeAll(entry);
    items.prepend(entry);
    SetItems(items.mid(0, m_maxItems));
}
