#include "BackgroundWork.h"

#include "Error.h"
#include "ExportControl.h"
#include "GuiThread.h"
#include "QVLocalized.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace qv {

namespace {

WorkOutcome outcomeOf(const std::function<void()>& work)
{
    try {
        work();
        return {};
    } catch (const ExportCancelled&) {
        return {WorkOutcome::Kind::cancelled};
    } catch (const Error& error) {
        return {WorkOutcome::Kind::failed, error.errorDescription(), std::current_exception()};
    } catch (const std::exception& error) {
        return {WorkOutcome::Kind::failed, QString::fromUtf8(error.what()), std::current_exception()};
    } catch (...) {
        return {WorkOutcome::Kind::failed, QVLocalized("export.error.unexpected"), std::current_exception()};
    }
}

} // namespace

void runInBackground(QObject* receiver, std::function<void()> work, std::function<void(const WorkOutcome&)> done)
{
    QThreadPool::globalInstance()->start(
        [guard = QPointer<QObject>(receiver), work = std::move(work), done = std::move(done)]() mutable {
            WorkOutcome outcome = outcomeOf(work);
            onGuiThread(guard, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); });
        });
}

} // namespace qv
