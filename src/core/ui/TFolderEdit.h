#pragma once

#include <QWidget>

class QLineEdit;

// A folder name with a button that opens the desktop's folder browser.
class TFolderEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFolderEdit(QWidget* parent = nullptr);
    QString Text() const;
    void SetText(const QString& text);
    QLineEdit* Edit() const { return m_edit; }
    // Where the browser starts when the text is empty.
    void SetStartFolder(const QString& folder) { m_start = folder; }

private:
    QLineEdit* m_edit;
    QString m_start;
};
