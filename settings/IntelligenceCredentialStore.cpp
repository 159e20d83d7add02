#include "IntelligenceCredentialStore.h"

#include "KeychainStatus.h"

#include <QStringDecoder>

namespace qv::IntelligenceCredentialStore {

namespace {

const QString kAccount = QStringLiteral("api-key");

} // namespace

QString read(SecretStore& store, const QString& service, std::int32_t* status)
{
    const SecretStore::Lookup found = store.find(service, kAccount);
    if (status)
        *status = found.status;
    if (found.status != KeychainStatus::success)
        return {};
    // Bytes that are not valid UTF-8 read as no key; a leading byte-order mark stays part of the key.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(found.secret);
    return decoder.hasError() ? QString() : text;
}

std::int32_t write(SecretStore& store, const QString& key, const QString& service)
{
    if (key.isEmpty())
        return KeychainStatus::invalidParameter;
    const QByteArray secret = key.toUtf8();
    const std::int32_t updated = store.update(service, kAccount, secret);
    if (updated != KeychainStatus::itemNotFound)
        return updated;
    return store.add(service, kAccount, secret);
}

std::int32_t remove(SecretStore& store, const QString& service)
{
    const std::int32_t status = store.remove(service, kAccount);
    return status == KeychainStatus::itemNotFound ? KeychainStatus::success : status;
}

} // namespace qv::IntelligenceCredentialStore
