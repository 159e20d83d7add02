#include "FeedbackSupport.h"

#include "ProgramIdentity.h"
#include "QVLocalized.h"

#include <QDesktopServices>

namespace qv::FeedbackSupport {

namespace {

QString orUnknown(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("unknown") : text;
}

} // namespace

QString messageBody()
{
    return QVLocalized(QStringLiteral("feedback.email.body"), orUnknown(ProgramIdentity::version()),
                       orUnknown(ProgramIdentity::build()), ProgramIdentity::operatingSystem());
}

QUrl composerURL()
{
    return QUrl::fromEncoded("mailto:" + supportAddress.toUtf8() + "?subject="
                             + QUrl::toPercentEncoding(QVLocalized(QStringLiteral("feedback.email.subject")))
                             + "&body=" + QUrl::toPercentEncoding(messageBody()));
}

void openComposer(const std::function<bool(const QUrl&)>& open)
{
    const auto opener = open ? open : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!opener(composerURL()))
        opener(contactURL);
}

} // namespace qv::FeedbackSupport
