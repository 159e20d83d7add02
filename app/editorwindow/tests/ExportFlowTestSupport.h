#pragma once

#include "AppSettings.h"
#include "EditorWindowTestSupport.h"
#include "ExportError.h"
#include "PreferenceStore.h"
#include "common/EditorAlert.h"
#include "editorwindow/EditorMainWindow.h"
#include "editorwindow/EditorWindowController.h"
#include "editorwindow/ExportFlow.h"
#include "editorwindow/FileExportJob.h"

#include <QDir>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace qv::test {

// A writer the test lets finish: it records its job, reports one block of two, then waits until
// the test ends it or a stop is requested (which it then obeys).
class GatedWriter {
public:
    enum class Ending { succeed, fail };

    // Off: the writer finishes only when ended, as one past its last check would.
    bool obeysStop = true;

    FileExportJob::Writer writer()
    {
        return [this](const FileExportJob& job, const ExportControl& control) { run(job, control); };
    }
    void end(Ending ending)
    {
        std::lock_guard lock(m_mutex);
        m_ending = ending;
        m_changed.notify_all();
    }
    bool isWaiting() const
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    std::vector<FileExportJob> jobs() const
    {
        std::lock_guard lock(m_mutex);
        return m_jobs;
    }

private:
    void run(const FileExportJob& job, const ExportControl& control)
    {
        control.reportProgress(1, 2);
        std::stop_callback wake(control.stopToken, [this] {
            std::lock_guard lock(m_mutex);
            m_changed.notify_all();
        });
        std::unique_lock lock(m_mutex);
        m_jobs.push_back(job);
        m_waiting = true;
        m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_ending || (obeysStop && control.isCancelled()); });
        m_waiting = false;
        const std::optional<Ending> ending = std::exchange(m_ending, std::nullopt);
        lock.unlock();
        if (!ending) {
            control.throwIfCancelled();
            throw std::runtime_error("the test never ended the writer");
        }
        if (*ending == Ending::fail)
            throw ExportError::unsafeDestination(job.url);
        // Ended as a success: a stop that comes now is too late.
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Ending> m_ending;
    bool m_waiting = false;
    std::vector<FileExportJob> m_jobs;
};

class RecordedAlerts final : public EditorAlertPresenter {
public:
    void present(const EditorAlert& alert, Answer) override { alerts.push_back(alert); }
    std::vector<EditorAlert> alerts;
};

// An editor window over a stored session with its export flow on fake desktop services: the save
// dialog answers `savePanelAnswer`, the file manager, the share menu and alerts are recorded, and
// shared pages and previews go to a temporary folder of the test's own.
class ExportFlowFixture : public EditorFixture {
protected:
    ExportFlow& make(const CaptureSession& session, FileExportJob::Writer writer = FileExportJob::write)
    {
        CaptureSession stored = session;
        stored.schemaVersion = CaptureSession{}.schemaVersion;
        store.create(stored);
        controller = std::make_unique<EditorWindowController>(
            session, store, [this](const QUuid&) { ++closes; }, EditorWindowController::Flows{}, scheduler);
        controller->show();
        ExportFlow::Services services;
        services.savePanel = [this](QWidget*, const SavePanelRequest& request,
                                    std::function<void(std::optional<QString>)> done) {
            requests.push_back(request);
            done(savePanelAnswer);
        };
        services.writer = std::move(writer);
        services.reveal = [this](const QString& path) { revealed.push_back(path); };
        services.sharePicker = [this](QWidget*, QPoint anchor, const QString& file, const QString&) -> QMenu* {
            picks.push_back({anchor, file});
            return nullptr;
        };
        services.alerts = alerts;
        services.temporaryFolder = temporary.path();
        services.sharePickerDelayMilliseconds = 1;
        flow = new ExportFlow(*controller, settings, std::move(services));
        return *flow;
    }

    // The controller goes once its window has closed, as the application lets it go.
    void closeWindow()
    {
        controller->window()->close();
        ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
        controller.reset();
        flow = nullptr;
    }

    EditorModel& editor() const { return controller->model(); }

    QStringList temporaryEntries() const
    {
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    ExportChoices choices(ExportFormat format) const
    {
        ExportChoices chosen = ExportChoices::fromSettings(settings);
        chosen.format = format;
        return chosen;
    }

    struct Pick {
        QPoint anchor;
        QString file;
    };

    QTemporaryDir preferences;
    PreferenceStore defaults{QString::fromLatin1(PreferenceStore::applicationDomain), preferences.path()};
    AppSettings settings{defaults};
    QTemporaryDir temporary;
    QTemporaryDir destinations;
    std::unique_ptr<EditorWindowController> controller;
    ExportFlow* flow = nullptr;
    int closes = 0;
    std::optional<QString> savePanelAnswer;
    std::vector<SavePanelRequest> requests;
    std::vector<QString> revealed;
    std::vector<Pick> picks;
    std::shared_ptr<RecordedAlerts> alerts = std::make_shared<RecordedAlerts>();
};

} // namespace qv::test
