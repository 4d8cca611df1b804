/*
 * Builds a warning box from the differences an EQvRecordChanged carries, waits for the answer and
 * turns the pressed button into a TChoice. It saves and reloads nothing itself; the caller acts on
 * the result.
 */
#include "shared/ui/TRecordChangedDialog.h"

#include "core/model/EQvRecordChanged.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
// The class is no QObject and has no tr of its own; this one gives the texts its name as
// translation context.
QString tr(const char* text) {
    return QCoreApplication::translate("TRecordChangedDialog", text);
}
QString shown(const QString& value) {
    return value.isEmpty() ? tr("(empty)") : value;
}
} // namespace

TRecordChangedDialog::TChoice TRecordChangedDialog::Ask(QWidget* parent, const EQvRecordChanged& clash) {
    QMessageBox box(QMessageBox::Warning, parent ? parent->window()->windowTitle() : QString(),
                    clash.Message(), QMessageBox::Reset | QMessageBox::Save | QMessageBox::Cancel, parent);
    QStringList lines;
    for (const EQvRecordChanged::TDifference& d : clash.Differences())
        lines << tr("%1: now \"%2\" (yours: \"%3\")").arg(d.Label, shown(d.Theirs), shown(d.Yours));
    box.setInformativeText(tr("They saved these values:") + QLatin1Char('\n') +
                           lines.join(QLatin1Char('\n')) + QLatin1String("\n\n") +
                           tr("Reload shows their version; Save Mine writes your version over it."));
    // The standard buttons get new captions but keep their identities, which the switch below
    // relies on.
    box.button(QMessageBox::Reset)->setText(tr("&Reload"));
    box.button(QMessageBox::Save)->setText(tr("&Save Mine"));
    box.button(QMessageBox::Cancel)->setText(tr("Keep &Editing"));
    // Enter pressed without thought changes neither version.
    box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Reset:
        return Reload;
    case QMessageBox::Save:
        return SaveMine;
    default:
        return KeepEditing;
    }
}
