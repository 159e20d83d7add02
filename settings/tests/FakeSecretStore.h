#pragma once

#include "KeychainStatus.h"
#include "SecretStore.h"

#include <QStringList>

#include <map>

namespace qv::test {

// An in-memory secret store with one item per service; an operation answers the status set for it
// in `failures` (by operation name and service) instead of acting. Every call is recorded.
class FakeSecretStore final : public SecretStore {
public:
    std::map<QString, QByteArray> items;
    std::map<std::pair<QString, QString>, std::int32_t> failures;
    QStringList calls;

    Lookup find(const QString& service, const QString& account) override
    {
        if (const auto failure = record("find", service, account))
            return {*failure, {}};
        const auto item = items.find(service);
        if (item == items.end())
            return {KeychainStatus::itemNotFound, {}};
        return {KeychainStatus::success, item->second};
    }

    std::int32_t update(const QString& service, const QString& account, const QByteArray& secret) override
    {
        if (const auto failure = record("update", service, account))
            return *failure;
        if (!items.count(service))
            return KeychainStatus::itemNotFound;
        items[service] = secret;
        return KeychainStatus::success;
    }

    std::int32_t add(const QString& service, const QString& account, const QByteArray& secret) override
    {
        if (const auto failure = record("add", service, account))
            return *failure;
        if (items.count(service))
            return KeychainStatus::duplicateItem;
        items[service] = secret;
        return KeychainStatus::success;
    }

    std::int32_t remove(const QString& service, const QString& account) override
    {
        if (const auto failure = record("remove", service, account))
            return *failure;
        return items.erase(service) ? KeychainStatus::success : KeychainStatus::itemNotFound;
    }

private:
    std::optional<std::int32_t> record(const QString& operation, const QString& service, const QString& account)
    {
        calls.append(operation + " " + service + " " + account);
        const auto failure = failures.find({operation, service});
        if (failure == failures.end())
            return std::nullopt;
        return failure->second;
    }
};

} // namespace qv::test
