#include "core/ui/TDialogButtons.h"

#include "core/ui/THelpWindow.h"
#include "core/ui/TMessageBoxes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

QDialogButtonBox* AddDialogButtons(QDialog* dialog, QLayout* layout, int helpTopic, bool withCancel) {
    QDialogButtonBox::StandardButtons which = QDialogButtonBox::Ok | QDialogButtonBox::Help;
    if (withCancel)
        which |= QDialogButtonBox::Cancel;
    auto* buttons = new QDialogButtonBox(which, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog,
                     [helpTopic]() { THelpWindow::ShowTopic(helpTopic); });
    layout->addWidget(buttons);
    return buttons;
}

TPrintButtons AddPrintButtons(QDialog* dialog, QLayout* layout, int helpTopic,
                              const std::function<void()>& print, const QString& helpSection,
                              const QString& printCaption) {
    auto* buttons = new QDialogButtonBox(dialog);
    const auto add = [buttons](const QString& caption, QDialogButtonBox::ButtonRole role, const char* name) {
        QPushButton* b = buttons->addButton(caption, role);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    const TPrintButtons made{add(printCaption.isEmpty() ? QDialog::tr("Print") : printCaption,
                                 QDialogButtonBox::ActionRole, "btnPrint"),
                             add(QDialog::tr("&Close"), QDialogButtonBox::RejectRole, "btnClose"),
                             add(QDialog::tr("&Help"), QDialogButtonBox::HelpRole, "btnHelp")};
    made.Print->setDefault(true);
    QObject::connect(made.Print, &QPushButton::clicked, dialog, [print]() { print(); });
    QObject::connect(made.Close, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(made.Help, &QPushButton::clicked, dialog,
                     [helpTopic, helpSection]() { THelpWindow::ShowTopic(helpTopic, helpSection); });
    layout->addWidget(buttons);
    return made;
}
