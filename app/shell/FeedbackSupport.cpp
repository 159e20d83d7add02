#include "FeedbackSupport.h"

#include "ProgramIdentity.h"
#include "QVLocalized.h"

#include <QDesktopServices>
#include <QProcess>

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

bool hasMailProgram(const QProcessEnvironment& environment, std::chrono::milliseconds wait)
{
    QProcess query;
    query.setProcessEnvironment(environment);
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(int(wait.count()))) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

void openComposer(const std::function<bool(const QUrl&)>& open, const std::function<bool()>& hasMail)
{
    const auto opener = open ? open : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    const bool mailProgram = hasMail ? hasMail() : hasMailProgram();
    if (!mailProgram || !opener(composerURL()))
        opener(contactURL);
}

} // namespace qv::FeedbackSupport
