#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qv {

// The secret store under the credential store: generic-password items named by service and account,
// with the keychain's statuses (KeychainStatus). Every call goes to the store; nothing is cached.
class SecretStore {
public:
    struct Lookup {
        std::int32_t status = 0; // itemNotFound when there is no such item
        QByteArray secret;
    };

    virtual ~SecretStore() = default;

    virtual Lookup find(const QString& service, const QString& account) = 0;
    // Replaces the secret of the existing item; itemNotFound when there is none.
    virtual std::int32_t update(const QString& service, const QString& account, const QByteArray& secret) = 0;
    // Creates the item.
    virtual std::int32_t add(const QString& service, const QString& account, const QByteArray& secret) = 0;
    // Deletes the item; itemNotFound when there is none.
    virtual std::int32_t remove(const QString& service, const QString& account) = 0;
};

} // namespace qv
