#pragma once

#include "SecretStore.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace qv {

// How the settings reach the API key: read it (the empty text when there is none), write it and
// remove it, the last two returning a KeychainStatus (0 on success). No operation throws.
struct IntelligenceCredentialAccess {
    std::function<QString()> read;
    std::function<std::int32_t(const QString& key)> write;
    std::function<std::int32_t()> remove;

    // The user's keyring through the Secret Service. The former product's key is carried forward
    // into the current item on reading, unless the keyring stayed locked for the current one (its
    // prompt is not shown twice); removing deletes both items.
    static IntelligenceCredentialAccess production();
    // The same rules on another secret store.
    static IntelligenceCredentialAccess production(std::shared_ptr<SecretStore> store);
    // Touches nothing: reads the empty text, writing and removing succeed.
    static IntelligenceCredentialAccess isolated();
};

} // namespace qv
