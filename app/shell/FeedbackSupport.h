#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace qv {

// Feedback to the maker: a new e-mail in the user's mail program, addressed to support, with a
// subject and a body that names this version, build and system. Nothing is sent without the user.
namespace FeedbackSupport {

inline const QString supportAddress = QStringLiteral("support@quillora.app");
inline const QUrl contactURL{QStringLiteral("https://quillora.app/contact")};

// "feedback.email.body" filled with the version, the build ("unknown" when the build does not say)
// and the system's version.
QString messageBody();
// The mailto: address of the new message, subject and body included.
QUrl composerURL();
// Whether the desktop names a program for e-mail addresses, as xdg-mime reads the desktop's
// defaults and the installed programs; false when that cannot be asked within `wait`: a menu
// command waits for the answer, but never long.
bool hasMailProgram(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                    std::chrono::milliseconds wait = std::chrono::seconds(3));
// Opens the message in the desktop's mail program; without one, or when it cannot be started, the
// contact page in the browser. `open` is the desktop's opener (QDesktopServices::openUrl), which
// answers whether it started a program: it hands any address to xdg-open, so it cannot tell whether
// one takes e-mail, which `hasMail` (hasMailProgram) answers.
void openComposer(const std::function<bool(const QUrl&)>& open = {}, const std::function<bool()>& hasMail = {});

} // namespace FeedbackSupport

} // namespace qv
