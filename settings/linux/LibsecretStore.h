#pragma once

#include "SecretStore.h"

#include <cstdint>

typedef struct _GError GError;

namespace qv {

// The user's keyring through the Secret Service API (libsecret) on the session bus. When no Secret
// Service answers, every operation fails with notAvailable and nothing is stored anywhere else.
// Items carry the attributes "service" and "account"; a new item goes to the default collection,
// labelled with its service name.
class LibsecretStore final : public SecretStore {
public:
    Lookup find(const QString& service, const QString& account) override;
    std::int32_t update(const QString& service, const QString& account, const QByteArray& secret) override;
    std::int32_t add(const QString& service, const QString& account, const QByteArray& secret) override;
    std::int32_t remove(const QString& service, const QString& account) override;
};

// The status that stands for a Secret Service or D-Bus error.
std::int32_t keychainStatus(const GError* error);

} // namespace qv
