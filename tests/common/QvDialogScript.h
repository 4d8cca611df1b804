#pragma once

#include "QvPart.h"
#include "QvWindowTest.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace qvtest {

// Drives the modal windows a test opens as a user would: each dialog, when it first comes up,
// is handed to the script for its kind (run outside the watcher, so that it may open further
// dialogs); message boxes are answered by the watcher and their texts kept. The progress
// window of a sending is left alone unless a script is given for it.
class TDialogScript {
public:
    TDialogScript() {
        Watcher.OnDialog = [this](QDialog* d) {
            if (m_seen.contains(d))
                return;
            m_seen.insert(d);
            QObject::connect(d, &QObject::destroyed, [this, d] { m_seen.remove(d); });
            QTimer::singleShot(0, d, [this, d] { handle(d); });
        };
    }
    template <class T> void On(std::function<void(T*)> script) {
        m_scripts.append([script](QDialog* d) {
            if (auto* t = qobject_cast<T*>(d)) {
                script(t);
                return true;
            }
            return false;
        });
    }
    QStringList& Texts() { return Watcher.Texts; }
    qvtest::TModalWatcher Watcher;

private:
    void handle(QDialog* d) {
        QPointer<QDialog> dialog(d);
        for (const auto& script : std::as_const(m_scripts))
            if (script(d)) {
                // A check that failed inside a script leaves its dialog: close it, so that the
                // test ends rather than waits.
                if (dialog && dialog->isVisible() && QTest::currentTestFailed())
                    dialog->reject();
                return;
            }
        if (!qobject_cast<QProgressDialog*>(d))
            d->reject();
    }
    QSet<QDialog*> m_seen;
    QVector<std::function<bool(QDialog*)>> m_scripts;
};

// A click on the box or circle of a check box or radio button, where a user aims.
inline void clickBox(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->height() / 2, b->height() / 2));
}

// Types the text key by key: Return for a line break, and characters beyond ASCII as the text
// of a key event (which is how a keyboard layout delivers them).
inline void typeInto(QWidget* w, const QString& text) {
    w->setFocus();
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(w, Qt::Key_Return);
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Answers the report's print dialog as a user saving it to a file: File, the file name typed,
// the first format whose name holds `format`, with or without "E-mail the file", then OK.
inline void SaveReportTo(QObject* setup, const QString& file, const QString& format, bool email = false) {
    clickBox(Part<QRadioButton>(setup, QStringLiteral("FileRB")));
    typeInto(Part<QLineEdit>(setup, QStringLiteral("editFileName")), file);
    auto* formats = Part<QComboBox>(setup, QStringLiteral("cboxFormat"));
    formats->setCurrentIndex(formats->findText(format, Qt::MatchContains));
    if (email)
        clickBox(Part<QCheckBox>(setup, QStringLiteral("cbEmail")));
    QTest::mouseClick(Part<QPushButton>(setup, QStringLiteral("bbOK")), Qt::LeftButton);
}

} // namespace qvtest
