#pragma once

#include <QObject>

class QLineEdit;

// Capitalises typed text the way names and titles are written: a typed printable character
// becomes upper case when the box is empty, when the character just before the cursor is a
// blank, or when the whole text is selected (the key replaces it). Every other key, pasted
// text and corrections pass unchanged, so a lower-case "van" can still be typed by fixing
// the letter afterwards.
class TCapitalizer : public QObject {
    Q_OBJECT
public:
    // Watches the keys typed into the box; the box owns the capitalizer.
    explicit TCapitalizer(QLineEdit* box);
    // Turns capitalising of a box on or off.
    static void Set(QLineEdit* box, bool on);
    static bool IsOn(const QLineEdit* box);

    // Whether a character typed now into the box starts a word.
    static bool AtWordStart(const QLineEdit& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_box;
};
