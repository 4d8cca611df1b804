#pragma once

#include <QChar>
#include <QString>

class QLabel;
class QWidget;
class TField;
class TFieldLink;
class TTable;

// Captions made from a field's label, so that a window never types the words of a label the
// table declares. A window may name the letter that becomes the caption's accelerator: "&" goes
// before the first appearance of that letter in the label (in the user's language, the same
// case first); a label without the letter goes without an accelerator. An "&" of the label
// itself shows as it is.
QString FieldCaption(const TField& field, QChar accelerator = QChar());
// The caption of a bound box: the label of its field in the table its source shows, or will
// show once the window starts or finds its record. A table without the field is refused.
QString FieldCaption(const TTable& table, const TFieldLink* box, QChar accelerator = QChar());
// A label with that caption in parent, the box its buddy.
QLabel* NewFieldCaption(const TTable& table, const TFieldLink* box, QWidget* parent,
                        QChar accelerator = QChar());
