#include "FakeSecretStore.h"
#include "IntelligenceCredentialAccess.h"
#include "IntelligenceCredentialState.h"
#include "KeychainStatus.h"

#include <gtest/gtest.h>

namespace {

using qv::IntelligenceCredentialAccess;
namespace status = qv::KeychainStatus;

const QString kCurrent = QStringLiteral("app.quillora.intelligence");
const QString kFormer = QStringLiteral("com.vantrell.intelligence");

class CredentialAccess : public ::testing::Test {
protected:
    std::shared_ptr<qv::test::FakeSecretStore> store = std::make_shared<qv::test::FakeSecretStore>();
    IntelligenceCredentialAccess access = IntelligenceCredentialAccess::production(store);
};

TEST_F(CredentialAccess, WritesTheKeyAsUtf8IntoTheCurrentItemAndReadsItBack)
{
    const QString key = QStringLiteral("sk-clé-密钥-🔑");
    EXPECT_EQ(access.write(key), status::success);
    EXPECT_EQ(store->items[kCurrent], key.toUtf8());
    EXPECT_EQ(store->calls, QStringList({"update " + kCurrent + " api-key", "add " + kCurrent + " api-key"}));

    // A second write replaces the data of the existing item.
    EXPECT_EQ(access.write("second"), status::success);
    EXPECT_EQ(store->items[kCurrent], "second");
    EXPECT_EQ(store->calls.last(), "update " + kCurrent + " api-key");
    EXPECT_EQ(access.read(), "second");
}

TEST_F(CredentialAccess, RefusesTheEmptyKeyWithoutTouchingTheStore)
{
    EXPECT_EQ(access.write(""), status::invalidParameter);
    EXPECT_TRUE(store->calls.isEmpty());
}

TEST_F(CredentialAccess, WritePassesOnTheStoreStatus)
{
    store->failures[{"update", kCurrent}] = status::interactionNotAllowed;
    EXPECT_EQ(access.write("key"), status::interactionNotAllowed);
    EXPECT_FALSE(store->calls.join('\n').contains("add")); // only "not found" leads to creating the item

    store->failures.clear();
    store->failures[{"add", kCurrent}] = status::notAvailable;
    EXPECT_EQ(access.write("key"), status::notAvailable);
    EXPECT_TRUE(store->items.empty());
}

TEST_F(CredentialAccess, ReadingPrefersTheCurrentItem)
{
    store->items = {{kCurrent, "current"}, {kFormer, "former"}};
    EXPECT_EQ(access.read(), "current");
    EXPECT_EQ(store->items[kFormer], "former");
}

TEST_F(CredentialAccess, ReadingCarriesTheFormerKeyForwardAndKeepsTheFormerItem)
{
    store->items = {{kFormer, "former"}};
    EXPECT_EQ(access.read(), "former");
    EXPECT_EQ(store->items[kCurrent], "former");
    EXPECT_EQ(store->items[kFormer], "former");
}

TEST_F(CredentialAccess, AFailedCarryForwardStillReturnsTheFormerKeyAndIsRetriedAtTheNextRead)
{
    store->items = {{kFormer, "former"}};
    store->failures[{"add", kCurrent}] = status::interactionNotAllowed;
    EXPECT_EQ(access.read(), "former");
    EXPECT_FALSE(store->items.count(kCurrent));

    store->failures.clear();
    EXPECT_EQ(access.read(), "former");
    EXPECT_EQ(store->items[kCurrent], "former");
}

TEST_F(CredentialAccess, UnreadableItemsReadAsNoKey)
{
    struct Case {
        const char* name;
        std::optional<std::int32_t> lookupFailure;
        QByteArray stored;
    };
    const Case cases[] = {
        {"locked keyring", status::interactionNotAllowed, "key"},
        {"service unavailable", status::notAvailable, "key"},
        {"bytes that are not UTF-8", std::nullopt, QByteArray("\xff\xfe\x80", 3)},
        {"truncated UTF-8", std::nullopt, QByteArray("ab\xe5\xaf", 4)},
        {"item without bytes", std::nullopt, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->items = {{kCurrent, c.stored}};
        store->failures.clear();
        if (c.lookupFailure)
            store->failures[{"find", kCurrent}] = *c.lookupFailure;
        EXPECT_EQ(access.read(), QString());
    }
}

// A locked keyring asks for its password at each lookup: once the person has said no for the current
// item, the former one is not looked up (which would ask again at once).
TEST_F(CredentialAccess, AKeyringThatStaysLockedIsNotAskedAgainForTheFormerKey)
{
    for (const std::int32_t refused : {status::interactionNotAllowed, status::userCanceled}) {
        SCOPED_TRACE(refused);
        store->items = {{kCurrent, "current"}, {kFormer, "former"}};
        store->failures = {{{"find", kCurrent}, refused}};
        store->calls.clear();
        EXPECT_EQ(access.read(), QString());
        EXPECT_EQ(store->calls, QStringList({"find " + kCurrent + " api-key"}));
    }
}

TEST_F(CredentialAccess, NothingStoredReadsEmptyAndRemovesWithSuccess)
{
    EXPECT_EQ(access.read(), QString());
    EXPECT_TRUE(store->items.empty()); // reading created nothing
    EXPECT_EQ(access.remove(), status::success);
}

TEST_F(CredentialAccess, RemovalDeletesBothItemsAndReportsTheFirstFailure)
{
    struct Case {
        std::optional<std::int32_t> currentFailure;
        std::optional<std::int32_t> formerFailure;
        std::int32_t expected;
    };
    const std::int32_t s = status::interactionNotAllowed;
    const std::int32_t t = status::notAvailable;
    const Case cases[] = {
        {std::nullopt, std::nullopt, status::success},
        {s, std::nullopt, s},
        {std::nullopt, t, t},
        {s, t, s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.currentFailure.value_or(0) << " / " << c.formerFailure.value_or(0));
        store->items = {{kCurrent, "current"}, {kFormer, "former"}};
        store->failures.clear();
        store->calls.clear();
        if (c.currentFailure)
            store->failures[{"remove", kCurrent}] = *c.currentFailure;
        if (c.formerFailure)
            store->failures[{"remove", kFormer}] = *c.formerFailure;
        EXPECT_EQ(access.remove(), c.expected);
        EXPECT_EQ(store->calls, QStringList({"remove " + kCurrent + " api-key", "remove " + kFormer + " api-key"}));
        EXPECT_EQ(store->items.count(kCurrent), c.currentFailure ? 1u : 0u);
        EXPECT_EQ(store->items.count(kFormer), c.formerFailure ? 1u : 0u);
    }
}

TEST(IsolatedCredentialAccess, TouchesNothing)
{
    const IntelligenceCredentialAccess isolated = IntelligenceCredentialAccess::isolated();
    EXPECT_EQ(isolated.write("key"), status::success);
    EXPECT_EQ(isolated.read(), QString());
    EXPECT_EQ(isolated.remove(), status::success);
}

TEST(IntelligenceCredentialState, FailedStatesAreEqualOnlyWithTheSameStatus)
{
    using State = qv::IntelligenceCredentialState;
    EXPECT_EQ(State::failed(-25291), State::failed(-25291));
    EXPECT_NE(State::failed(-25291), State::failed(-25300));
    EXPECT_NE(State::idle(), State::saved());
    EXPECT_NE(State::idle(), State::failed(-50));
}

} // namespace
