#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>
#include <memory>

// Per-user values kept under a key path such as "Software\Halvenor\Quorvel\MainWindow".
// The paths below the program's root map to groups of the user's own settings store
// (~/.config/Halvenor/Quorvel.conf).
class TRegistry {
public:
    // keyPath: a full path below the user's root, as the program names it.
    TRegistry(const QString& registryRoot, const QString& keyPath);

    bool ValueExists(const QString& name) const;
    QString ReadString(const QString& name, const QString& def = QString()) const;
    int ReadInteger(const QString& name, int def = 0) const;
    QDateTime ReadDateTime(const QString& name, const QDateTime& def = QDateTime()) const;
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteDateTime(const QString& name, const QDateTime& value);
    void DeleteValue(const QString& name);
    void Sync();

    QString Group() const { return m_group; }

private:
    QString key(const QString& name) const;
    std::unique_ptr<QSettings> m_settings;
    QString m_group;
};
