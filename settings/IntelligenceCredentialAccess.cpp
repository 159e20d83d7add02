#include "IntelligenceCredentialAccess.h"

#include "IntelligenceCredentialStore.h"
#include "KeychainStatus.h"
#include "linux/LibsecretStore.h"

namespace qv {

namespace {

const QString kService = QStringLiteral("app.quillora.intelligence");
const QString kFormerService = QStringLiteral("com.vantrell.intelligence");

} // namespace

IntelligenceCredentialAccess IntelligenceCredentialAccess::production()
{
    return production(std::make_shared<LibsecretStore>());
}

IntelligenceCredentialAccess IntelligenceCredentialAccess::production(std::shared_ptr<SecretStore> store)
{
    return {
        .read =
            [store] {
                std::int32_t status = KeychainStatus::success;
                const QString current = IntelligenceCredentialStore::read(*store, kService, &status);
                if (!current.isEmpty())
                    return current;
                // A keyring that stayed locked (its password prompt closed) is not asked again at once
                // for the former key: the person said no.
                if (status == KeychainStatus::interactionNotAllowed || status == KeychainStatus::userCanceled)
                    return QString();
                const QString former = IntelligenceCredentialStore::read(*store, kFormerService);
                // A failed copy is tried again at the next read; the former item is never deleted here.
                if (!former.isEmpty())
                    IntelligenceCredentialStore::write(*store, former, kService);
                return former;
            },
        .write = [store](const QString& key) { return IntelligenceCredentialStore::write(*store, key, kService); },
        .remove =
            [store] {
                const std::int32_t current = IntelligenceCredentialStore::remove(*store, kService);
                const std::int32_t former = IntelligenceCredentialStore::remove(*store, kFormerService);
                return current != KeychainStatus::success ? current : former;
            },
    };
}

IntelligenceCredentialAccess IntelligenceCredentialAccess::isolated()
{
    return {
        .read = [] { return QString(); },
        .write = [](const QString&) { return KeychainStatus::success; },
        .remove = [] { return KeychainStatus::success; },
    };
}

} // namespace qv
