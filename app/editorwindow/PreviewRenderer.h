#pragma once

#include "CaptureSession.h"
#include "ExportPlan.h"
#include "SessionStore.h"

#include <QObject>
#include <QString>

class QPdfDocument;

namespace qv {

struct WorkOutcome;

// Renders a guide as the PDF export would write it into a temporary file of this user's alone and
// opens it, for the preview. Only the newest render is shown: one that a later one replaced, or that
// ends after the renderer is gone, removes its file when it ends. The file shown is removed when
// the next render starts and when the renderer goes. GUI thread only; the writing runs on the pool.
class PreviewRenderer final : public QObject {
    Q_OBJECT
public:
    struct Input {
        CaptureSession session;
        SessionStore store;
        ExportPlan::Options options;
        QString temporaryFolder;
    };

    enum class State { rendering, ready, failed, empty };

    explicit PreviewRenderer(Input input, QObject* parent = nullptr);
    ~PreviewRenderer() override;

    State state() const { return m_state; }
    const QString& failure() const { return m_failure; }
    // The document shown while ready; its page count is the written file's.
    QPdfDocument* document() const { return m_document; }
    // The file shown while ready, else empty.
    const QString& file() const { return m_file; }
    const ExportPlan::Options& options() const { return m_input.options; }

    // Starts a render; the renderer shows `rendering` until it ends.
    void render();
    // Renders again when the choice changes.
    void setIncludesWatermark(bool includesWatermark);
    // The preview has left the screen: its file goes now, and a render under way removes its own
    // when it ends.
    void stop();

Q_SIGNALS:
    void stateChanged();

private:
    void finish(const QString& folder, const QString& file, const WorkOutcome& outcome);
    void discardTemporaryFile();
    void setState(State state, QString failure = {});

    Input m_input;
    State m_state = State::rendering;
    QString m_failure;
    QPdfDocument* m_document;
    QString m_folder; // the private folder of the file shown
    QString m_file;
    int m_generation = 0;
};

} // namespace qv
