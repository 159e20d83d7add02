#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace qv::test {

// The per-process home every test runs in: XDG data, config and cache folders point into it, so
// no test ever reads or writes the user's real files.
QString isolatedHome();

// Writes the interface language the program reads at start ("zh-Hans", "en" or "ja"; empty removes
// the choice) into the isolated home's preference file.
void storeLanguageChoice(const QString& code);

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

// Runs the event loop until `condition` holds or `timeout` passes; returns whether it held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace qv::test
