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

private:
    QPointer<QWidget> m_parent;
};

// A Yes/No question; true when Yes is chosen.
bool Confirm(const QString& message, QWidget* parent = nullptr);

// Gives a window the desktop's interface font and lets its labels size themselves.
void AdjustFormFont(QWidget* form);
