#pragma once

#include "RecordingAssetInspection.h"
#include "RecordingSoakArguments.h"
#include "RecordingSoakReport.h"
#include "Scheduler.h"

#include <QObject>

#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

namespace qv {

// The soak mode: records the whole screen for the requested time while sampling the movie's size,
// the process's peak memory and the free disk space, then finishes and inspects the movie, writes
// the JSON report and prints one summary line (standard output when it passed, else standard
// error). With a forced exit it records for that time and then kills its own process (SIGKILL),
// leaving an unfinished movie for the validation mode.
class RecordingSoakAppDelegate : public QObject {
    Q_OBJECT

public:
    // The screen recorder as the soak drives it.
    class Recorder {
    public:
        virtual ~Recorder() = default;
        virtual void start() = 0;    // the whole screen; throws when it cannot
        virtual double finish() = 0; // the movie's duration in seconds; throws when it cannot
    };
    using RecorderFactory = std::function<std::unique_ptr<Recorder>(const QString& moviePath)>;
    using Inspector = std::function<RecordingAssetInspection(const QString& moviePath)>;

    // The program's recorder: ScreenVideoRecorder on the X display.
    static std::unique_ptr<Recorder> screenRecorder(const QString& moviePath);

    explicit RecordingSoakAppDelegate(RecordingSoakArguments arguments, Scheduler& scheduler,
                                      RecorderFactory makeRecorder = &screenRecorder,
                                      Inspector inspect = &RecordingAssetInspection::inspect);
    // Where the summary lines go; standard output and error unless set.
    void setOutput(std::ostream& passed, std::ostream& failed);
    ~RecordingSoakAppDelegate() override;

    const RecordingSoakArguments& arguments() const { return m_arguments; }
    const std::vector<RecordingSoakSample>& samples() const { return m_samples; }

    // Seconds between samples of a soak that long: a twentieth of it, within 0.25 s and 5 s.
    static double samplingInterval(double duration);

    // The launch hook: prepares the movie's place and starts recording; the rest follows on the
    // scheduler's timers.
    void applicationDidFinishLaunching();

Q_SIGNALS:
    // The report is written (or could not be) and the summary printed: the application may end.
    void finished();

private:
    double elapsedSeconds() const;
    void sampleUntilDone();
    void recordSample(double elapsed);
    void finishRecording();
    void fail(const QString& error);
    std::int64_t fileSize() const;
    void print(const RecordingSoakReport& report);

    const RecordingSoakArguments m_arguments;
    Scheduler& m_scheduler;
    RecorderFactory m_makeRecorder;
    Inspector m_inspect;
    std::ostream* m_passedOutput;
    std::ostream* m_failedOutput;
    std::unique_ptr<Recorder> m_recorder;
    std::vector<RecordingSoakSample> m_samples;
    Scheduler::TimePoint m_samplingStart{};
    ScheduledTask m_timer;
};

} // namespace qv
