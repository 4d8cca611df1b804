/*
 * Builds the button rows that dialogs share, so that captions, object names and the link to the
 * help window are set up in one place. AddDialogButtons makes the standard row, AddCommandButtons
 * a row around one command, and AddPrintButtons is a command row with fixed names. The buttons
 * belong to the dialog through Qt's parent chain, so callers do not delete them.
 */
#include "core/ui/TDialogButtons.h"

#include "core/ui/THelpWindow.h"
#include "core/ui/TMessageBoxes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

QPushButton* NamedButton(const QString& caption, const char* name, QWidget* parent, const QString& hint,
                         QLayout* row) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setStatusTip(hint);
    }
    // Inside a dialog a push button is auto-default unless told otherwise, and would then take
    // Enter when focused.
    b->setAutoDefault(false);
    if (row)
        row->addWidget(b);
    return b;
}

QDialogButtonBox* AddDialogButtons(QDialog* dialog, QLayout* layout, int helpTopic, bool withCancel) {
    QDialogButtonBox::StandardButtons which = QDialogButtonBox::Ok | QDialogButtonBox::Help;
    if (withCancel)
        which |= QDialogButtonBox::Cancel;
    auto* buttons = new QDialogButtonBox(which, dialog);
    // accept() and reject() are virtual, so a dialog that overrides them gets its own version
    // called from here.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog,
                     [helpTopic]() { THelpWindow::ShowTopic(helpTopic); });
    layout->addWidget(buttons);
    return buttons;
}

TCommandButtons AddCommandButtons(QDialog* dialog, QLayout* layout, const TCommandRow& row) {
    auto* buttons = new QDialogButtonBox(dialog);
    const auto add = [buttons](const QString& caption, QDialogButtonBox::ButtonRole role, const char* name) {
        QPushButton* b = buttons->addButton(caption, role);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    // An empty caption selects the standard one. The box places the buttons by role and platform
    // style, so their order on screen may differ from the order here.
    const TCommandButtons made{add(row.Caption, row.Role, row.Name),
                               add(row.CloseCaption.isEmpty() ? QDialog::tr("&Close") : row.CloseCaption,
                                   QDialogButtonBox::RejectRole, row.CloseName),
                               add(row.HelpCaption.isEmpty() ? QDialog::tr("&Help") : row.HelpCaption,
                                   QDialogButtonBox::HelpRole, "btnHelp")};
    made.Command->setDefault(true);
    // The function is copied into the connection, so row may be a temporary that is gone before
    // the first click. Run must not be empty, because calling an empty std::function throws.
    QObject::connect(made.Command, &QPushButton::clicked, dialog, [run = row.Run]() { run(); });
    QObject::connect(made.Close, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(
        made.Help, &QPushButton::clicked, dialog,
        [topic = row.HelpTopic, section = row.HelpSection]() { THelpWindow::ShowTopic(topic, section); });
    layout->addWidget(buttons);
    return made;
}

TPrintButtons AddPrintButtons(QDialog* dialog, QLayout* layout, int helpTopic,
                              const std::function<void()>& print, const QString& helpSection,
                              const QString& printCaption) {
    // Role keeps its default, ActionRole, and the click is tied to print alone, so printing does
    // not by itself end the dialog.
    const TCommandButtons made =
        AddCommandButtons(dialog, layout,
                          {.Caption = printCaption.isEmpty() ? QDialog::tr("Print") : printCaption,
                           .Name = "btnPrint",
                           .Run = print,
                           .HelpTopic = helpTopic,
                           .HelpSection = helpSection});
    return {made.Command, made.Close, made.Help};
}
