#include "shared/ui/TDBMemo.h"

#include "shared/ui/TFieldLink.h"

TDBMemo::TDBMemo(TDataSource* source, const QString& fieldName, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("mm") + fieldName);
    // Tab goes on to the next box, as in every other box; it is not typed into the notes.
    setTabChangesFocus(true);
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            m_showing = true;
            setPlainText(v.toString());
            m_showing = false;
        },
        [this]() -> QVariant { return toPlainText().isEmpty() ? QVariant() : QVariant(toPlainText()); },
        [this](bool editable) { setReadOnly(!editable); });
    connect(this, &QPlainTextEdit::textChanged, this, [this]() {
        if (!m_showing)
            m_link->Modified();
    });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}
