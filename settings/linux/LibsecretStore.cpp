#include "LibsecretStore.h"

#include "KeychainStatus.h"

#include <QLoggingCategory>

#include <libsecret/secret.h>

#include <memory>

namespace qv {

namespace {

Q_LOGGING_CATEGORY(lcSecrets, "quillora.settings.secrets")

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct SecretValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ItemListFree {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};

using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;
using ItemsPtr = std::unique_ptr<GList, ItemListFree>;

// Items are found by service and account alone, whichever program or schema created them.
const SecretSchema& schema()
{
    static const SecretSchema instance = [] {
        SecretSchema built{};
        built.name = "app.quillora.Credential";
        built.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        built.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        built.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return built;
    }();
    return instance;
}

AttributesPtr attributes(const QString& service, const QString& account)
{
    return AttributesPtr(secret_attributes_build(&schema(), "service", service.toUtf8().constData(), "account",
                                                 account.toUtf8().constData(), nullptr));
}

// Logs the failure (never the secret: libsecret's messages carry none) and returns its status.
std::int32_t failed(const char* operation, const QString& service, ErrorPtr error)
{
    const std::int32_t status = keychainStatus(error.get());
    qCWarning(lcSecrets).noquote() << "Secret Service:" << operation << service << "failed with status" << status
                                   << "-" << QString::fromUtf8(error->message);
    return status;
}

struct Connection {
    ServicePtr service;
    ErrorPtr error;
};

Connection connectToService()
{
    GError* error = nullptr;
    // The shared session-bus connection would otherwise end the whole program when the bus goes away.
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        g_object_unref(bus);
    } else {
        return {nullptr, ErrorPtr(error)};
    }
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    return {ServicePtr(service), ErrorPtr(error)};
}

struct Search {
    ServicePtr service;
    ItemsPtr items;
    ErrorPtr error;
};

// The matching items, locked collections unlocked first (the Secret Service may ask the user).
Search search(const QString& service, const QString& account, int flags)
{
    Connection connection = connectToService();
    if (connection.error)
        return {nullptr, nullptr, std::move(connection.error)};
    GError* error = nullptr;
    GList* items = secret_service_search_sync(connection.service.get(), &schema(), attributes(service, account).get(),
                                              SecretSearchFlags(flags | SECRET_SEARCH_UNLOCK), nullptr, &error);
    return {std::move(connection.service), ItemsPtr(items), ErrorPtr(error)};
}

ValuePtr secretValue(const QByteArray& secret)
{
    return ValuePtr(secret_value_new(secret.constData(), secret.size(), "text/plain"));
}

} // namespace

SecretStore::Lookup LibsecretStore::find(const QString& service, const QString& account)
{
    Search found = search(service, account, SECRET_SEARCH_LOAD_SECRETS);
    if (found.error)
        return {failed("lookup of", service, std::move(found.error)), {}};
    if (!found.items)
        return {KeychainStatus::itemNotFound, {}};
    const ValuePtr value(secret_item_get_secret(SECRET_ITEM(found.items->data)));
    if (!value)
        return {KeychainStatus::interactionNotAllowed, {}}; // still locked
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return {KeychainStatus::success, QByteArray(bytes, qsizetype(length))};
}

std::int32_t LibsecretStore::update(const QString& service, const QString& account, const QByteArray& secret)
{
    Search found = search(service, account, SECRET_SEARCH_ALL);
    if (found.error)
        return failed("search for", service, std::move(found.error));
    if (!found.items)
        return KeychainStatus::itemNotFound;
    const ValuePtr value = secretValue(secret);
    for (GList* item = found.items.get(); item; item = item->next) {
        GError* error = nullptr;
        if (!secret_item_set_secret_sync(SECRET_ITEM(item->data), value.get(), nullptr, &error))
            return failed("update of", service, ErrorPtr(error));
    }
    return KeychainStatus::success;
}

std::int32_t LibsecretStore::add(const QString& service, const QString& account, const QByteArray& secret)
{
    Connection connection = connectToService();
    if (connection.error)
        return failed("store of", service, std::move(connection.error));
    GError* error = nullptr;
    const QByteArray label = service.toUtf8();
    if (!secret_service_store_sync(connection.service.get(), &schema(), attributes(service, account).get(),
                                   SECRET_COLLECTION_DEFAULT, label.constData(), secretValue(secret).get(), nullptr,
                                   &error))
        return failed("store of", service, ErrorPtr(error));
    return KeychainStatus::success;
}

std::int32_t LibsecretStore::remove(const QString& service, const QString& account)
{
    Search found = search(service, account, SECRET_SEARCH_ALL);
    if (found.error)
        return failed("search for", service, std::move(found.error));
    if (!found.items)
        return KeychainStatus::itemNotFound;
    std::int32_t status = KeychainStatus::success;
    for (GList* item = found.items.get(); item; item = item->next) {
        GError* error = nullptr;
        if (secret_item_delete_sync(SECRET_ITEM(item->data), nullptr, &error))
            continue;
        const std::int32_t itemStatus = failed("removal of", service, ErrorPtr(error));
        if (status == KeychainStatus::success)
            status = itemStatus;
    }
    return status;
}

std::int32_t keychainStatus(const GError* error)
{
    if (!error)
        return KeychainStatus::internalComponent;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CANCELLED:
            return KeychainStatus::userCanceled;
        case G_IO_ERROR_DBUS_ERROR: // the service answered, with an error of its own
            return KeychainStatus::internalComponent;
        default: // the bus could not be reached
            return KeychainStatus::notAvailable;
        }
    }
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED:
            return KeychainStatus::interactionNotAllowed;
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return KeychainStatus::noSuchKeychain;
        case SECRET_ERROR_ALREADY_EXISTS:
            return KeychainStatus::duplicateItem;
        default:
            return KeychainStatus::internalComponent;
        }
    }
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED:
            return KeychainStatus::authorizationFailed;
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_IO_ERROR:
        case G_DBUS_ERROR_BAD_ADDRESS:
        case G_DBUS_ERROR_NO_NETWORK:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_FILE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
        case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
        case G_DBUS_ERROR_SPAWN_FILE_INVALID:
        case G_DBUS_ERROR_SPAWN_NO_MEMORY:
            return KeychainStatus::notAvailable;
        default:
            return KeychainStatus::internalComponent;
        }
    }
    return KeychainStatus::internalComponent;
}

} // namespace qv
