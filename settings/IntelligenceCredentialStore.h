#pragma once

#include "SecretStore.h"

#include <QString>

#include <cstdint>

// The three operations on the one API-key item of a service (account "api-key"). Used only by
// IntelligenceCredentialAccess.
namespace qv::IntelligenceCredentialStore {

// The stored key; the empty text when there is none or it cannot be read (never an error). The
// store's status of the lookup goes to `status` when one is given.
QString read(SecretStore& store, const QString& service, std::int32_t* status = nullptr);
// Stores the key's UTF-8 bytes unchanged; invalidParameter for the empty text.
std::int32_t write(SecretStore& store, const QString& key, const QString& service);
// Deletes the item; success also when there was none.
std::int32_t remove(SecretStore& store, const QString& service);

} // namespace qv::IntelligenceCredentialStore
