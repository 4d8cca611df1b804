#pragma once

#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace qvtest {

// Answers the modal message boxes and dialogs that windows open while a test drives them,
// and keeps their texts. Boxes get the answer given (Yes/No/OK); other modal dialogs are
// handed to a function of the test, or rejected.
class TModalWatcher : public QObject {
public:
    explicit TModalWatcher(QMessageBox::StandardButton answer = QMessageBox::Yes) : m_answer(answer) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this]() { check(); });
        m_timer.start();
    }
    void SetAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    std::function<void(QDialog*)> OnDialog;
    QStringList Texts;
    QStringList Details; // the informative text of each box, beside Texts

private:
    void check() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            Texts << box->text();
            Details << box->informativeText();
            QAbstractButton* b = box->button(m_answer);
            if (!b)
                b = box->button(QMessageBox::Ok);
            if (b)
                b->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
            if (OnDialog)
                OnDialog(dialog);
            else
                dialog->reject();
        }
    }
    QTimer m_timer;
    QMessageBox::StandardButton m_answer;
};

// A program with its folders in a temporary folder and a dataset opened in it, with the
// given modules.
struct TTestProgram {
    QTemporaryDir Dir;
    TQVGlobals Globals;
    TRecordedMessages Messages;
    std::unique_ptr<TdmDatabase> Database = std::make_unique<TdmDatabase>();
    std::unique_ptr<TQVDataset> Dataset;

    explicit TTestProgram(const QString& sourceDir) {
        const QString program = Dir.filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/SQL"));
        for (const char* f : {"SQL/UpgradeTables.sql", "SQL/QV150Update.sql", "defaults.ini"})
            QFile::copy(sourceDir + QStringLiteral("/resources/") + QLatin1String(f),
                        program + QLatin1Char('/') + QLatin1String(f));
        InitProgramValues(Globals, program, QDir::tempPath());
        InitFolders(Globals, Messages, Dir.filePath(QStringLiteral("share")),
                    Dir.filePath(QStringLiteral("docs")));
        LoadSettings(Globals, Messages);
        Globals.Settings.ShowStartChoices = false;
        Dataset = std::make_unique<TQVDataset>(Globals, Messages, *Database);
    }
    bool Open(const QString& name = QStringLiteral("data")) {
        Globals.CurrentDataset = Dir.filePath(name);
        QDir().mkpath(Globals.CurrentDataset);
        return Dataset->OpenDataset();
    }
};

} // namespace qvtest
