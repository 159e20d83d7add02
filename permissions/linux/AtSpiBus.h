#pragma once

#include <QString>

// The accessibility bus (AT-SPI), reached through its launcher on the session bus.
namespace qv::AtSpiBus {

// True when the launcher reports assistive technology support on (org.a11y.Status IsEnabled) and
// the accessibility bus it names accepts a connection. `sessionBusAddress` empty: the standard bus.
bool isEnabled(const QString& sessionBusAddress);

// Switches the support on (IsEnabled true); the launcher then starts the accessibility bus. Programs
// started before may stay invisible to it until they are restarted. Whether the launcher agreed.
bool enable(const QString& sessionBusAddress);

} // namespace qv::AtSpiBus
