#pragma once

#include "core/model/TUserMessages.h"

#include <QPointer>
#include <QWidget>

// Message boxes in front of the given window (the main window once it exists).
class TMessageBoxes : public TUserMessages {
public:
    explicit TMessageBoxes(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }

    void ShowError(const QString& text) override;
    void ShowWarning(const QString& text) override;
    void ShowInformation(const QString& text) override;
    bool Confirm(const QString& text) override;
    // A save dialog asks before replacing the file the user picked; when the program then adds
    // the format's extension, the file of the new name is asked about here. True: write it.
    bool ConfirmAddedExtension(const QString& picked, const QString& written);

private:
    QPointer<QWidget> m_parent;
};

// A Yes/No question; true when Yes is chosen.
bool Confirm(const QString& message, QWidget* parent = nullptr);

// Gives a window the desktop's interface font and lets its labels size themselves.
void AdjustFormFont(QWidget* form);
