// A Secret Service whose one collection is locked, as a login keyring locked after an automatic
// login looks to a program. It serves the session bus it is started on, holds one item for any
// search, and prints "prompted" whenever a client starts the unlock prompt. The prompt is never
// answered, unless it is started with --key KEY: then Unlock() of the interface
// app.quillora.test.Prompter at /prompter answers it as a person typing the password would (the
// collection opens and its item holds KEY).
// With --accessibility-bus ADDRESS it also tells the programs on its bus where the desktop's
// accessibility bus is (org.a11y.Bus, assistive technologies on), as a desktop's session bus does.
// With --grab-keyboard the prompt is a window on the X display that holds the whole keyboard while
// it shows, as GNOME Keyring's does: it prints "grabbed" once it holds it, and Escape dismisses it
// (the collection stays locked; it prints "dismissed"); no other key reaches any program meanwhile.
#include <QCommandLineParser>
#include <QDBusAbstractAdaptor>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>
#include <QMap>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using AttributeMap = QMap<QString, QString>;

// A secret as the Secret Service hands it over, for the "plain" algorithm: (oayays).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
using ObjectSecrets = QMap<QDBusObjectPath, Secret>;

QDBusArgument& operator<<(QDBusArgument& argument, const Secret& secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Secret& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

const QString kService = QStringLiteral("/org/freedesktop/secrets");
const QString kSession = QStringLiteral("/org/freedesktop/secrets/session/s1");
const QString kItem = QStringLiteral("/org/freedesktop/secrets/collection/login/1");
const QString kPrompt = QStringLiteral("/org/freedesktop/secrets/prompt/u1");

// What the keyring holds and whether it is open.
struct Keyring {
    QByteArray key;
    bool unlocked = false;

    Secret secret() const { return {QDBusObjectPath(kSession), {}, key, QStringLiteral("text/plain")}; }
};

class Service : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Service")

public:
    explicit Service(const Keyring& keyring)
        : m_keyring(keyring)
    {
    }

public Q_SLOTS:
    QDBusVariant OpenSession(const QString& algorithm, const QDBusVariant&, QDBusObjectPath& session)
    {
        if (algorithm != u"plain")
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), algorithm);
        session = QDBusObjectPath(kSession);
        return QDBusVariant(QString());
    }
    QList<QDBusObjectPath> SearchItems(const AttributeMap&, QList<QDBusObjectPath>& locked)
    {
        if (m_keyring.unlocked)
            return {QDBusObjectPath(kItem)};
        locked = {QDBusObjectPath(kItem)};
        return {};
    }
    QList<QDBusObjectPath> Unlock(const QList<QDBusObjectPath>& objects, QDBusObjectPath& prompt)
    {
        if (m_keyring.unlocked)
            return objects;
        prompt = QDBusObjectPath(kPrompt);
        return {};
    }
    ObjectSecrets GetSecrets(const QList<QDBusObjectPath>& items, const QDBusObjectPath&)
    {
        ObjectSecrets secrets;
        if (m_keyring.unlocked && items.contains(QDBusObjectPath(kItem)))
            secrets.insert(QDBusObjectPath(kItem), m_keyring.secret());
        return secrets;
    }

private:
    const Keyring& m_keyring;
};

class Item : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Item")
    Q_PROPERTY(bool Locked READ locked)
    Q_PROPERTY(QString Label READ label)
    Q_PROPERTY(AttributeMap Attributes READ attributes)
    Q_PROPERTY(qulonglong Created READ stamp)
    Q_PROPERTY(qulonglong Modified READ stamp)

public:
    explicit Item(const Keyring& keyring)
        : m_keyring(keyring)
    {
    }
    bool locked() const { return !m_keyring.unlocked; }
    QString label() const { return QStringLiteral("app.quillora.intelligence"); }
    AttributeMap attributes() const
    {
        return {{QStringLiteral("service"), QStringLiteral("app.quillora.intelligence")},
                {QStringLiteral("account"), QStringLiteral("api-key")}};
    }
    qulonglong stamp() const { return 1700000000; }

public Q_SLOTS:
    Secret GetSecret(const QDBusObjectPath&)
    {
        if (!m_keyring.unlocked)
            sendErrorReply(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"), QStringLiteral("locked"));
        return m_keyring.secret();
    }

private:
    const Keyring& m_keyring;
};

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The prompt's window, which takes the whole keyboard until Escape is pressed.
class GrabbingWindow : public QObject {
    Q_OBJECT

public:
    explicit GrabbingWindow(std::function<void()> dismissed)
        : m_dismissed(std::move(dismissed))
        , m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_escape = keycodeOf(0xff1b);
        m_window = xcb_generate_id(m_connection);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 200, 200, 360, 160, 1,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        const char title[] = "Unlock Login Keyring";
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof(title) - 1, title);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
        m_events = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        connect(m_events.get(), &QSocketNotifier::activated, this, &GrabbingWindow::read);
        grab();
    }
    ~GrabbingWindow() override
    {
        m_events.reset();
        xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
        if (m_window)
            xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
    }

private:
    // As a prompter does: the grab is tried until the window manager lets go of the keyboard.
    void grab()
    {
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
            m_connection,
            xcb_grab_keyboard(m_connection, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (held)
            say("grabbed");
        else
            QTimer::singleShot(50, this, &GrabbingWindow::grab);
    }

    void read()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const bool escape = (event->response_type & 0x7f) == XCB_KEY_PRESS
                                && reinterpret_cast<xcb_key_press_event_t*>(event)->detail == m_escape;
            std::free(event);
            if (escape) {
                m_dismissed(); // deletes this window
                return;
            }
        }
    }

    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) const
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr);
        xcb_keycode_t found = 0;
        if (mapping) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
            for (int code = 0; code < count && !found; ++code) {
                for (int column = 0; column < mapping->keysyms_per_keycode; ++column) {
                    if (syms[code * mapping->keysyms_per_keycode + column] == keysym)
                        found = xcb_keycode_t(setup->min_keycode + code);
                }
            }
        }
        std::free(mapping);
        return found;
    }

    std::function<void()> m_dismissed;
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    xcb_keycode_t m_escape = 0;
    std::unique_ptr<QSocketNotifier> m_events;
};

// Prompt() returns at once; Completed follows only once the person answers (Prompter, or Escape in
// the grabbing window).
class UnlockPrompt : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Prompt")

public:
    explicit UnlockPrompt(bool grabsKeyboard)
        : m_grabsKeyboard(grabsKeyboard)
    {
    }

    void close() { m_window.reset(); }

public Q_SLOTS:
    void Prompt(const QString&)
    {
        say("prompted");
        if (m_grabsKeyboard && !m_window) {
            m_window = std::make_unique<GrabbingWindow>([this] {
                QTimer::singleShot(0, this, [this] {
                    m_window.reset();
                    say("dismissed");
                    Q_EMIT Completed(true, QDBusVariant(QVariant::fromValue(QList<QDBusObjectPath>{})));
                });
            });
        }
    }
    void Dismiss() { m_window.reset(); }

Q_SIGNALS:
    void Completed(bool dismissed, const QDBusVariant& result);

private:
    bool m_grabsKeyboard;
    std::unique_ptr<GrabbingWindow> m_window;
};

// The person in front of the prompt.
class Prompter : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.quillora.test.Prompter")

public:
    Prompter(Keyring& keyring, UnlockPrompt& prompt)
        : m_keyring(keyring), m_prompt(prompt)
    {
    }

public Q_SLOTS:
    void Unlock()
    {
        m_keyring.unlocked = true;
        m_prompt.close();
        // The item's cached state first, as a keyring daemon tells it, then the prompt's answer.
        QDBusMessage changed = QDBusMessage::createSignal(kItem, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.freedesktop.Secret.Item") << QVariantMap{{QStringLiteral("Locked"), false}}
                << QStringList();
        QDBusConnection::sessionBus().send(changed);
        Q_EMIT m_prompt.Completed(false, QDBusVariant(QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kItem)})));
    }

private:
    Keyring& m_keyring;
    UnlockPrompt& m_prompt;
};

// Where the desktop's accessibility bus is, and that assistive technologies are on: the two
// interfaces of org.a11y.Bus at /org/a11y/bus.
class AccessibilityBus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    AccessibilityBus(QObject* object, QString address)
        : QDBusAbstractAdaptor(object), m_address(std::move(address))
    {
    }

public Q_SLOTS:
    QString GetAddress() const { return m_address; }

private:
    QString m_address;
};

class AccessibilityStatus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled READ screenReaderEnabled)

public:
    explicit AccessibilityStatus(QObject* object)
        : QDBusAbstractAdaptor(object)
    {
    }
    bool isEnabled() const { return true; }
    bool screenReaderEnabled() const { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser arguments;
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("The key the item holds."),
                                       QStringLiteral("key"));
    arguments.addOption(keyOption);
    const QCommandLineOption accessibilityOption(QStringLiteral("accessibility-bus"),
                                                 QStringLiteral("The address of the desktop's accessibility bus."),
                                                 QStringLiteral("address"));
    arguments.addOption(accessibilityOption);
    const QCommandLineOption grabOption(QStringLiteral("grab-keyboard"),
                                        QStringLiteral("The prompt holds the whole keyboard; Escape dismisses it."));
    arguments.addOption(grabOption);
    arguments.process(application);

    // Under its alias too: the slots and the property name the type so.
    qRegisterMetaType<AttributeMap>("AttributeMap");
    qDBusRegisterMetaType<AttributeMap>();
    qDBusRegisterMetaType<Secret>();
    qRegisterMetaType<ObjectSecrets>("ObjectSecrets");
    qDBusRegisterMetaType<ObjectSecrets>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Keyring keyring{.key = arguments.value(keyOption).toUtf8()};
    Service service(keyring);
    Item item(keyring);
    UnlockPrompt prompt(arguments.isSet(grabOption));
    Prompter prompter(keyring, prompt);
    const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                     | QDBusConnection::ExportAllSignals;
    bool served = bus.registerObject(kService, &service, all) && bus.registerObject(kItem, &item, all)
                  && bus.registerObject(kPrompt, &prompt, all);
    if (arguments.isSet(keyOption))
        served = served && bus.registerObject(QStringLiteral("/prompter"), &prompter, all);
    QObject accessibility;
    new AccessibilityBus(&accessibility, arguments.value(accessibilityOption));
    new AccessibilityStatus(&accessibility);
    if (arguments.isSet(accessibilityOption)) {
        served = served && bus.registerObject(QStringLiteral("/org/a11y/bus"), &accessibility)
                 && bus.registerService(QStringLiteral("org.a11y.Bus"));
    }
    if (!served || !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
        std::fprintf(stderr, "cannot serve the session bus: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return application.exec();
}

#include "LockedSecretService.moc"
