/*
 * Replaces a lower-case letter typed at the start of a word with its capital, by filtering the
 * box's key presses. The filter is a child object of the box, and its presence is the whole on/off
 * state: Set creates or deletes it and IsOn looks for it.
 */
#include "shared/ui/TCapitalizer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

TCapitalizer::TCapitalizer(QLineEdit* box) : QObject(box), m_box(box) {
    box->installEventFilter(this);
}

void TCapitalizer::Set(QLineEdit* box, bool on) {
    TCapitalizer* current = box->findChild<TCapitalizer*>(QString(), Qt::FindDirectChildrenOnly);
    if (on && !current)
        new TCapitalizer(box);
    else if (!on)
        delete current;
}

bool TCapitalizer::IsOn(const QLineEdit* box) {
    return box->findChild<TCapitalizer*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

bool TCapitalizer::AtWordStart(const QLineEdit& box) {
    const QString text = box.text();
    if (text.isEmpty())
        return true;
    if (box.hasSelectedText() && box.selectedText().size() == text.size())
        return true;
    const int cursor = box.cursorPosition();
    // With "de " and the cursor at 3, the character at 2 is a blank, so a typed l becomes L. At
    // position 0 of a text that is not empty, nothing is capitalised.
    return cursor > 0 && text.at(cursor - 1).isSpace();
}

bool TCapitalizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_box || event->type() != QEvent::KeyPress || m_box->isReadOnly())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    if (typed.size() != 1 || !typed.at(0).isPrint() || typed.at(0).isSpace())
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString upper = typed.toUpper();
    // This also ends the recursion: the capital sent below equals its own upper case and passes
    // through.
    if (upper == typed || !AtWordStart(*m_box))
        return false;
    // The box gets the same key with the capital letter; it comes back here unchanged.
    QKeyEvent capital(QEvent::KeyPress, key->key(), key->modifiers(), upper, key->isAutoRepeat(),
                      key->count());
    QCoreApplication::sendEvent(m_box, &capital);
    return true;
}
