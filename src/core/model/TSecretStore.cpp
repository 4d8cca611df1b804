/*
 * Seals texts with libsodium's secretbox and opens them again with a key kept in a file. Protect
 * and Unprotect both clear the last error and then get the key through loadKey, which keeps it in
 * m_key for later calls. The stored form is the prefix followed by the Base64 text of nonce,
 * authentication tag and cipher text, in that order.
 */
#include "core/model/TSecretStore.h"

#include "core/model/TAtomicFile.h"
#include "core/model/TSGlobal.h"

#include <QDir>
#include <QFile>

#include <sodium.h>

namespace {
const QLatin1String sealedPrefix("QVSEALED1:");
}

TSecretStore::TSecretStore(const QString& folder) : m_folder(folder) {}

QString TSecretStore::KeyFile() const {
    return JoinPath(m_folder, QStringLiteral("QV.key"));
}

bool TSecretStore::IsProtected(const QString& stored) {
    return stored.startsWith(sealedPrefix);
}

bool TSecretStore::loadKey(bool create) {
    if (m_key.size() == crypto_secretbox_KEYBYTES)
        return true;
    // Has to run before random bytes are drawn. It returns 1 when the library is already started,
    // so only a negative result is a failure.
    if (sodium_init() < 0) {
        m_error = QStringLiteral("The encryption library could not be started.");
        return false;
    }
    QFile file(KeyFile());
    // A key file that is unreadable or of the wrong length is an error even when create is set: a
    // new key in its place would make everything sealed with the old one unreadable.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("Cannot read %1: %2").arg(KeyFile(), file.errorString());
            return false;
        }
        const QByteArray key = file.readAll();
        if (key.size() != crypto_secretbox_KEYBYTES) {
            m_error = QStringLiteral("The key file %1 is damaged.").arg(KeyFile());
            return false;
        }
        m_key = key;
        return true;
    }
    // Unprotect comes here without create, because a fresh key could not open a value sealed
    // earlier.
    if (!create) {
        m_error = QStringLiteral("The key file %1 is missing.").arg(KeyFile());
        return false;
    }
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    QDir().mkpath(m_folder);
    QString reason;
    if (!TAtomicFile::Write(KeyFile(), key, &reason, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_error = QStringLiteral("Unable to save the key file %1: %2").arg(KeyFile(), reason);
        return false;
    }
    // Taken over only after the file is written, so nothing is sealed with a key that was not
    // saved.
    m_key = key;
    return true;
}

QString TSecretStore::Protect(const QString& clearText) {
    m_error.clear();
    if (clearText.isEmpty())
        return QString();
    if (!loadKey(true))
        return QString();
    const QByteArray plain = clearText.toUtf8();
    // 24 bytes of nonce, 16 of tag and the text: 6 bytes of clear text give 46 bytes, or 64 Base64
    // characters.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // Each sealing needs a new nonce, as repeating one under the same key would reveal relations
    // between the texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(m_key.constData()));
    return sealedPrefix + QString::fromLatin1(sealed.toBase64());
}

QString TSecretStore::Unprotect(const QString& stored) {
    m_error.clear();
    if (!IsProtected(stored))
        return stored;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(sealedPrefix.size()).toLatin1());
    // Checked before the lengths below are worked out, which would otherwise fall below zero.
    if (sealed.size() < static_cast<int>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
        m_error = QStringLiteral("The stored password is damaged.");
        return QString();
    }
    if (!loadKey(false))
        return QString();
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    // The tag is counted in here: 46 bytes stored leave 22, and 6 of clear text.
    const qsizetype cipherLen = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified first, so a wrong key or a changed byte gives an error rather than
    // garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherLen), nonce,
                                   reinterpret_cast<const unsigned char*>(m_key.constData())) != 0) {
        m_error = QStringLiteral("The stored password cannot be read with this machine's key.");
        return QString();
    }
    return QString::fromUtf8(plain);
}
