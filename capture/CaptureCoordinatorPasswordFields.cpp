// The password fields a step's picture shows: asked of the program when the step is made, and
// asked again while the step is the newest one when the program did not tell them in time.
#include "CaptureCoordinator.h"

#include "CaptureCoordinatorJobs.h"
#include "RedactionProposals.h"

#include <algorithm>

namespace qv {
namespace {

using namespace std::chrono_literals;

// How soon, and how often, a search that did not finish is made again: a busy program gets half a
// minute to answer, one question at a time.
constexpr Scheduler::Duration passwordFieldLookInterval = 500ms;
constexpr int passwordFieldLookLimit = 40;

} // namespace

void CaptureCoordinator::askPasswordFields(const QRectF& area, std::function<void(SecureFieldSearch)> found)
{
    m_questions.ask<SecureFieldSearch>(
        [area](CaptureInspector& inspector) { return inspector.secureFieldFrames(area); }, AnswerLimit::passwordFields,
        [found](std::optional<SecureFieldSearch> search, InspectorQuestions::Timing) {
            found(search ? std::move(*search) : SecureFieldSearch{.frames = {}, .isComplete = false});
        });
}

std::optional<quint32> CaptureCoordinator::windowWorkedIn() const
{
    const std::optional<WindowInfo> front = m_windows.frontmostWindow();
    return front ? std::optional(front->id) : std::nullopt;
}

void CaptureCoordinator::lookAgainForPasswordFields(const QUuid& stepID, QRectF area, std::optional<quint32> window,
                                                    quint64 pageInputs)
{
    if (!m_session)
        return;
    m_passwordFieldLook = PasswordFieldLook{.sessionID = m_session->id,
                                            .stepID = stepID,
                                            .ordinal = m_screenshotOrdinal,
                                            .pageInputs = pageInputs,
                                            .area = area,
                                            .window = window};
    m_passwordFieldLookTimer =
        m_scheduler.schedule(passwordFieldLookInterval, [this] { askAgainForPasswordFields(); });
}

void CaptureCoordinator::askAgainForPasswordFields()
{
    // The step is no longer the newest, its window no longer the one worked in, an input may have
    // changed the window's page, or the capture ends: what the screen shows now may not be what its
    // picture showed.
    const auto stillShown = [this] {
        const std::optional<PasswordFieldLook>& look = m_passwordFieldLook;
        return look && m_state == State::capturing && m_session && m_session->id == look->sessionID
            && m_screenshotOrdinal == look->ordinal && m_pageInputs == look->pageInputs
            && windowWorkedIn() == look->window;
    };
    if (!stillShown()) {
        m_passwordFieldLook.reset();
        return;
    }
    const int asked = ++m_passwordFieldLook->asked;
    const QUuid stepID = m_passwordFieldLook->stepID;
    askPasswordFields(m_passwordFieldLook->area, [this, stillShown, asked, stepID](SecureFieldSearch search) {
        // A look that ended, or a newer step's, is not this answer's.
        if (!m_passwordFieldLook || m_passwordFieldLook->stepID != stepID || m_passwordFieldLook->asked != asked)
            return;
        if (!stillShown()) {
            m_passwordFieldLook.reset();
            return;
        }
        if (search.isComplete) {
            m_passwordFieldLook.reset();
            settlePasswordFields(stepID, search);
            return;
        }
        if (asked >= passwordFieldLookLimit) {
            m_passwordFieldLook.reset();
            return;
        }
        m_passwordFieldLookTimer =
            m_scheduler.schedule(passwordFieldLookInterval, [this] { askAgainForPasswordFields(); });
    });
}

void CaptureCoordinator::settlePasswordFields(const QUuid& stepID, const SecureFieldSearch& search)
{
    CaptureSession session = *m_session;
    const auto step = std::find_if(session.steps.begin(), session.steps.end(),
                                   [&](const CaptureStep& candidate) { return candidate.id == stepID; });
    if (step == session.steps.end() || !step->isSecureFieldSearchUnfinished)
        return;
    for (const QRectF& frame : search.frames) {
        if (std::find(step->secureFieldFrames.begin(), step->secureFieldFrames.end(), frame)
            == step->secureFieldFrames.end())
            step->secureFieldFrames.push_back(frame);
    }
    step->isSecureFieldSearchUnfinished = false;
    if (m_automaticRedactionEnabled())
        RedactionProposals::markSecureFields(*step);
    publish(std::move(session), m_lastStepTitle);
}

} // namespace qv
