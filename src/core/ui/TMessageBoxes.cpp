/*
 * Shows errors, warnings, information and Yes/No questions in modal boxes over the parent window,
 * with the application's name as title. Both member questions end in the free Confirm, so they
 * share its default answer.
 */
#include "core/ui/TMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>

namespace {
QString caption() {
    return QApplication::applicationDisplayName().isEmpty() ? QApplication::applicationName()
                                                            : QApplication::applicationDisplayName();
}
} // namespace

void TMessageBoxes::ShowError(const QString& text) {
    QMessageBox::critical(m_parent, caption(), text);
}

void TMessageBoxes::ShowWarning(const QString& text) {
    QMessageBox::warning(m_parent, caption(), text);
}

void TMessageBoxes::ShowInformation(const QString& text) {
    QMessageBox::information(m_parent, caption(), text);
}

bool TMessageBoxes::Confirm(const QString& text) {
    // The leading :: is needed: inside the class a plain Confirm finds the one-argument member,
    // which hides the free function.
    return ::Confirm(text, m_parent);
}

bool TMessageBoxes::ConfirmAddedExtension(const QString& picked, const QString& written) {
    // Picked "list" and written "list.csv" leads to a question only if list.csv exists; an
    // unchanged name was already asked about by the save dialog.
    if (written == picked || !QFileInfo::exists(written))
        return true;
    return Confirm(QCoreApplication::translate("TMessageBoxes", "%1 already exists.\nDo you want to replace it?")
                       .arg(QDir::toNativeSeparators(written)));
}

bool Confirm(const QString& message, QWidget* parent) {
    // No is the default button, and Escape also answers No.
    return QMessageBox::question(parent, caption(), message, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void AdjustFormFont(QWidget* form) {
    if (!form)
        return;
    form->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    for (QLabel* label : form->findChildren<QLabel*>()) {
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        label->adjustSize();
    }
}
