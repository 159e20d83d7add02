#pragma once

#include <QObject>
#include <QString>

namespace qv {

// How a file export is going, as its progress sheet shows it. Changed only on the GUI thread, by
// the export flow; every change is announced.
class FileExportProgressState final : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { exporting, succeeded, failed, cancelling };
        Kind kind = Kind::exporting;
        // exporting: the format's name; succeeded: the written file's name; failed: the error's
        // description; cancelling: empty.
        QString text{};

        static Phase exporting(QString formatName) { return {Kind::exporting, std::move(formatName)}; }
        static Phase succeeded(QString fileName) { return {Kind::succeeded, std::move(fileName)}; }
        static Phase failed(QString message) { return {Kind::failed, std::move(message)}; }
        static Phase cancelling() { return {Kind::cancelling, {}}; }
        friend bool operator==(const Phase&, const Phase&) = default;
    };

    // Blocks of the guide written so far, of all blocks; total 0 until the writer first reports.
    struct Progress {
        int completed = 0;
        int total = 0;
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    explicit FileExportProgressState(Phase phase, QObject* parent = nullptr);

    const Phase& phase() const { return m_phase; }
    // A new phase starts with no progress.
    void setPhase(Phase phase);
    const Progress& progress() const { return m_progress; }
    void setProgress(Progress progress);

Q_SIGNALS:
    void phaseChanged();
    void progressChanged();

private:
    Phase m_phase;
    Progress m_progress;
};

} // namespace qv
