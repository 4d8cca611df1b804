#pragma once

#include <QVariant>

#include <QWidget>

// What the editor of one kind of value offers wherever it is used: as a box bound to a field,
// in a grid cell, or in a dialog. The text typed is read as a whole by the program's one reader
// of typed values (TUserValues), so "15 Mar 2025" is the same date in every place.
class TValueEditor {
public:
    virtual ~TValueEditor() = default;
    // The value the editor holds; an invalid QVariant when it is empty. Raises EQvError, naming
    // what was typed, when the text cannot be read as a value of its kind.
    virtual QVariant Value() const = 0;
    virtual void SetValue(const QVariant& value) = 0;
    // Whether nothing is typed in the editor.
    virtual bool IsEmpty() const = 0;

    static TValueEditor* Of(QWidget* widget) { return dynamic_cast<TValueEditor*>(widget); }
};
