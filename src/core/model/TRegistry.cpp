/*
 * Turns a backslashed key path into a group of the user's QSettings store and keeps typed values
 * there. The constructor works out the group once; the reads, writes and deletes then go through
 * key(), which puts it before the value's name.
 */
#include "core/model/TRegistry.h"

TRegistry::TRegistry(const QString& registryRoot, const QString& keyPath)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Halvenor"), QStringLiteral("Quorvel"))) {
    // With the root "A\B\", the path "a\b\Main\" becomes the group "Main"; the root alone gives an
    // empty group, whose values lie at the top level.
    QString path = keyPath;
    if (path.startsWith(registryRoot, Qt::CaseInsensitive))
        path = path.mid(registryRoot.size());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    m_group = path;
}

QString TRegistry::key(const QString& name) const {
    return m_group.isEmpty() ? name : m_group + QLatin1Char('/') + name;
}

bool TRegistry::ValueExists(const QString& name) const {
    return m_settings->contains(key(name));
}

QString TRegistry::ReadString(const QString& name, const QString& def) const {
    return m_settings->value(key(name), def).toString();
}

int TRegistry::ReadInteger(const QString& name, int def) const {
    bool ok = false;
    // A missing value or text that is no number leaves ok false, so both give the default.
    const int v = m_settings->value(key(name)).toInt(&ok);
    return ok ? v : def;
}

QDateTime TRegistry::ReadDateTime(const QString& name, const QDateTime& def) const {
    const QDateTime v = QDateTime::fromString(m_settings->value(key(name)).toString(), Qt::ISODate);
    return v.isValid() ? v : def;
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    m_settings->setValue(key(name), value);
}

void TRegistry::WriteInteger(const QString& name, int value) {
    m_settings->setValue(key(name), value);
}

void TRegistry::WriteDateTime(const QString& name, const QDateTime& value) {
    // Qt::ISODate keeps whole seconds; milliseconds are dropped.
    m_settings->setValue(key(name), value.toString(Qt::ISODate));
}

void TRegistry::DeleteValue(const QString& name) {
    m_settings->remove(key(name));
}

void TRegistry::Sync() {
    m_settings->sync();
}
