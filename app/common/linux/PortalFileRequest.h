#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

struct FileChooserRequest;

// The portal's form of a file filter: a name and its rules, each a glob pattern (kind 0) or a MIME
// type (kind 1); on the bus "(sa(us))".
struct PortalFileFilter {
    struct Rule {
        uint kind = 0;
        QString pattern{};
    };
    QString name{};
    QList<Rule> rules{};
};
using PortalFileFilters = QList<PortalFileFilter>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFileFilter::Rule& rule);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFileFilter::Rule& rule);
QDBusArgument& operator<<(QDBusArgument& argument, const PortalFileFilter& filter);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFileFilter& filter);

// One question to the desktop portal's file chooser: an OpenFile or SaveFile call, answered later
// through the Response signal of the request object the call names. It deletes itself once it has
// reported.
class PortalFileRequest : public QObject {
    Q_OBJECT

public:
    static constexpr uint folderVersion = 3; // the portal version that chooses folders

    // Asks the portal. Later exactly one of the two is called: `answered` with the chosen path (none
    // when the user cancelled or the portal went away), or `refused` when the portal did not take
    // the question, so that another dialog can ask instead.
    static void start(const QDBusConnection& bus, QWidget* window, const FileChooserRequest& request,
                      std::function<void(std::optional<QString>)> answered, std::function<void()> refused);

    // Reads the portal's FileChooser version: `known` with it, or `unknown` when no portal answers
    // within a short time.
    static void readVersion(const QDBusConnection& bus, QObject* context, std::function<void(uint)> known,
                            std::function<void()> unknown);

    // The portal's options for a request (what the call sends besides the window and the title).
    static QVariantMap options(const FileChooserRequest& request, const QString& handleToken, bool modal);
    // The object path of the request a call with `handleToken` makes for the caller `uniqueName`.
    static QString requestPath(const QString& uniqueName, const QString& handleToken);

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results);

private:
    PortalFileRequest(const QDBusConnection& bus, QString folder, std::function<void(std::optional<QString>)> answered,
                      std::function<void()> refused);
    void listen(const QString& path);
    void finish(std::optional<QString> path);
    void refuse();

    QDBusConnection m_bus;
    QString m_path;
    QString m_folder; // the one the chooser was asked to open on, if any
    std::function<void(std::optional<QString>)> m_answered;
    std::function<void()> m_refused;
    bool m_done = false;
};

} // namespace qv

Q_DECLARE_METATYPE(qv::PortalFileFilter::Rule)
Q_DECLARE_METATYPE(qv::PortalFileFilter)
Q_DECLARE_METATYPE(qv::PortalFileFilters)
