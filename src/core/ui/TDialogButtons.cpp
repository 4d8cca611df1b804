#include "core/ui/TDialogButtons.h"

#include "core/ui/THelpWindow.h"
#include "core/ui/TMessageBoxes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>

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
