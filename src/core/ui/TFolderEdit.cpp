/*
 * Joins a line edit and a browse button into one folder field. Text can be typed or chosen, and
 * Text() returns it as it stands, without checking that the folder exists.
 */
#include "core/ui/TFolderEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFolderEdit::TFolderEdit(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edFolder"));
    m_edit->setMinimumWidth(320);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btnBrowseFolder"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Browse for a folder"));
    layout->addWidget(m_edit, 1);
    layout->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, [this]() {
        // A typed folder takes precedence as the starting point; m_start serves when the field is
        // empty.
        const QString start = m_edit->text().isEmpty() ? m_start : m_edit->text();
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), start);
        // Cancelling the browser gives an empty name, which must not wipe the current text.
        if (!folder.isEmpty())
            m_edit->setText(folder);
    });
}

QString TFolderEdit::Text() const {
    return m_edit->text();
}

void TFolderEdit::SetText(const QString& text) {
    m_edit->setText(text);
}
