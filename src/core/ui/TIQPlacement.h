#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class TQVGlobals;

// Keeps a window's placement in the user's settings under a key per window (the main window's
// "MainWindow", a manager's class name). It restores the placement just before the window is
// first shown and stores it when the window is hidden for good (closed) or destroyed.
class TIQPlacement : public QObject {
    Q_OBJECT
public:
    TIQPlacement(QWidget* owner, const QString& registryRoot, const QString& regKey);

    QString RegKey() const { return m_regKey; }
    void SetRegKey(const QString& key) { m_regKey = key; }
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    void Restore();
    void Save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    QString m_registryRoot;
    QString m_regKey;
    bool m_active = true;
    bool m_restored = false;
};
