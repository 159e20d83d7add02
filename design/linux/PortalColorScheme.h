#pragma once

#include "QVAppearance.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusVariant;

namespace qv {

// The desktop's light or dark preference as the desktop portal states it: the setting
// "color-scheme" of the namespace "org.freedesktop.appearance" in the portal's Settings interface
// (1 prefers dark, 2 prefers light, 0 states no preference). Read once, then followed through the
// portal's SettingChanged signal. A portal that runs is asked at once (waiting a moment at most),
// so that the first window already has the desktop's look; one that must first be started answers
// later.
class PortalColorScheme : public QObject {
    Q_OBJECT

public:
    PortalColorScheme(const QDBusConnection& bus, QObject* parent);

    // nullopt while unknown, without a portal or when the desktop states no preference.
    std::optional<QVAppearance> preference() const { return m_preference; }

    // The look a color-scheme value stands for.
    static std::optional<QVAppearance> appearanceForValue(const QVariant& value);

Q_SIGNALS:
    void preferenceChanged();

private Q_SLOTS:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void setPreference(std::optional<QVAppearance> preference);

    QDBusConnection m_bus;
    std::optional<QVAppearance> m_preference;
    bool m_changedSinceRead = false;
};

} // namespace qv
