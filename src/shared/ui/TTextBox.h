#pragma once

#include "core/model/TFieldDef.h"
#include "shared/ui/TValueEditor.h"

#include <QLineEdit>

// The box for text and numbers: a text field takes at most its length (the box stops there, so
// nothing typed is cut off later), a whole number or a decimal is read in the user's locale and
// refused with a message when it is none.
class TTextBox : public QLineEdit, public TValueEditor {
    Q_OBJECT
public:
    explicit TTextBox(QWidget* parent = nullptr);
    // The kind of value and, for text, the longest text the field holds (0: no limit).
    void SetKind(TFieldType type, int size = 0);
    TFieldType Kind() const { return m_type; }

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;
    bool IsEmpty() const override { return text().trimmed().isEmpty(); }

    // Whether values of the kind are written as they are typed (text) or read when the box is
    // left (numbers).
    static bool IsText(TFieldType type) { return type == TFieldType::String || type == TFieldType::Memo; }
    static QString DisplayText(TFieldType type, const QVariant& value);
    static QVariant ReadText(TFieldType type, const QString& text);

protected:
    // A paste longer than the room left is cut to it, as always, but not without a word.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void pasteSaying();

    TFieldType m_type = TFieldType::String;
};
