// The password fields a step's picture shows: asked of the program when the step is made, and
// asked again while the step is the newest one when the program did not tell them in time.
#include "CaptureCoordinator.h"

#include "CaptureCoordinatorJobs.h"
#include "KeyCodes.h"
#include "RedactionProposals.h"

#include <algorithm>

namespace qv {
namespace {

using namespace std::chrono_literals;

// How often a search that did not finish is made again: a busy program gets half a minute to
// answer, one question at a time.
constexpr Scheduler::Duration passwordFieldLookInterval = 500ms;
constexpr int passwordFieldLookLimit = 40;

// Adds the fields `found` on a page that a picture of `area` shows to those it is known to show.
void addPasswordFields(std::vector<QRectF>& known, const std::vector<QRectF>& found, const QRectF& area)
{
    for (const QRectF& frame : found) {
        if (frame.intersects(area) && std::find(known.begin(), known.end(), frame) == known.end())
            known.push_back(frame);
    }
}

} // namespace

void CaptureCoordinator::askPasswordFields(const QRectF& area, SecureFieldWalk walk,
                                           std::function<void(SecureFieldSearch)> found)
{
    const Scheduler::Duration limit =
        walk.goesOn ? AnswerLimit::passwordFieldsAgain : AnswerLimit::passwordFields;
    m_questions.ask<SecureFieldSearch>(
        [area, walk](CaptureInspector& inspector) { return inspector.secureFieldFrames(area, walk); }, limit,
        [found](std::optional<SecureFieldSearch> search, InspectorQuestions::Timing) {
            found(search ? std::move(*search) : SecureFieldSearch{.frames = {}, .isComplete = false});
        });
}

std::optional<quint32> CaptureCoordinator::windowWorkedIn() const
{
    const std::optional<WindowInfo> front = m_windows.frontmostWindow();
    return front ? std::optional(front->id) : std::nullopt;
}

bool CaptureCoordinator::mayChangeThePage(const InputEvent& event)
{
    if (event.as<InputEvent::MouseMoved>() || event.as<InputEvent::KeyDown>())
        return false;
    const auto* shortcut = event.as<InputEvent::Shortcut>();
    if (!shortcut)
        return true;
    // Control with select all, copy, cut, paste, undo or redo edits the text in a field.
    constexpr quint16 editingKeys[] = {0 /* A */, 8 /* C */, 7 /* X */, 9 /* V */, 6 /* Z */, 16 /* Y */};
    const quint64 modifiers = shortcut->flags & EventFlag::shortcutModifiers;
    return modifiers != EventFlag::control || std::find(std::begin(editingKeys), std::end(editingKeys), shortcut->keyCode)
                                                  == std::end(editingKeys);
}

void CaptureCoordinator::lookAgainForPasswordFields(StepJob& job)
{
    if (!m_session || m_session->id != job.sessionID)
        return;
    const auto samePage = [&](const auto& seen) {
        return seen && seen->sessionID == job.sessionID && seen->pageInputs == job.pageInputs
            && seen->window == job.searchedWindow;
    };
    if (samePage(m_pagePasswordFields) && m_pagePasswordFields->area.contains(job.displayFrame)) {
        addPasswordFields(job.secureFieldFrames, m_pagePasswordFields->frames, job.displayFrame);
        job.isSecureFieldSearchUnfinished = false;
        return;
    }
    if (samePage(m_passwordFieldLook)) {
        m_passwordFieldLook->stepIDs.push_back(job.stepID);
        m_passwordFieldLook->area = m_passwordFieldLook->area.united(job.displayFrame);
        return;
    }
    m_passwordFieldLook = PasswordFieldLook{.sessionID = job.sessionID,
                                            .serial = ++m_passwordFieldLookSerial,
                                            .stepIDs = {job.stepID},
                                            .pageInputs = job.pageInputs,
                                            .area = job.displayFrame,
                                            .window = job.searchedWindow};
    // At once: the sooner it is asked, the likelier the screen still shows what the picture did.
    m_passwordFieldLookTimer = m_scheduler.schedule(Scheduler::Duration::zero(), [this] { askAgainForPasswordFields(); });
}

void CaptureCoordinator::askAgainForPasswordFields()
{
    // Its window no longer the one worked in, an input may have changed the window's page, or the
    // capture ends: what the screen shows now may not be what the pictures showed.
    const auto stillShown = [this] {
        const std::optional<PasswordFieldLook>& look = m_passwordFieldLook;
        return look && m_state == State::capturing && m_session && m_session->id == look->sessionID
            && m_pageInputs == look->pageInputs && windowWorkedIn() == look->window;
    };
    if (!stillShown()) {
        m_passwordFieldLook.reset();
        return;
    }
    const int asked = ++m_passwordFieldLook->asked;
    const quint64 serial = m_passwordFieldLook->serial;
    const QRectF area = m_passwordFieldLook->area;
    askPasswordFields(area, SecureFieldWalk::again(m_passwordFieldLook->pageInputs),
                      [this, stillShown, asked, serial, area](SecureFieldSearch search) {
        // A look that ended, or another's, is not this answer's.
        if (!m_passwordFieldLook || m_passwordFieldLook->serial != serial || m_passwordFieldLook->asked != asked)
            return;
        if (!stillShown()) {
            m_passwordFieldLook.reset();
            return;
        }
        if (search.isComplete)
            notePagePasswordFields(m_passwordFieldLook->pageInputs, m_passwordFieldLook->window, area, search.frames);
        // Steps that joined while it was asked show more than it searched.
        if (!m_passwordFieldLook)
            return;
        if (asked >= passwordFieldLookLimit) {
            m_passwordFieldLook.reset();
            return;
        }
        m_passwordFieldLookTimer =
            m_scheduler.schedule(search.isComplete ? Scheduler::Duration::zero() : passwordFieldLookInterval,
                                 [this] { askAgainForPasswordFields(); });
    });
}

void CaptureCoordinator::notePagePasswordFields(quint64 pageInputs, std::optional<quint32> window, const QRectF& area,
                                                const std::vector<QRectF>& frames)
{
    if (!m_session)
        return;
    m_pagePasswordFields = PagePasswordFields{
        .sessionID = m_session->id, .pageInputs = pageInputs, .window = window, .area = area, .frames = frames};
    if (!m_passwordFieldLook || m_passwordFieldLook->pageInputs != pageInputs || m_passwordFieldLook->window != window)
        return;
    settlePasswordFields(m_passwordFieldLook->stepIDs, area, frames);
    if (m_passwordFieldLook && m_passwordFieldLook->stepIDs.empty()) {
        m_passwordFieldLook.reset();
        m_passwordFieldLookTimer.cancel();
    }
}

void CaptureCoordinator::settlePasswordFields(std::vector<QUuid>& stepIDs, const QRectF& area,
                                              const std::vector<QRectF>& frames)
{
    CaptureSession session = *m_session;
    bool settled = false;
    for (CaptureStep& step : session.steps) {
        const auto listed = std::find(stepIDs.begin(), stepIDs.end(), step.id);
        if (listed == stepIDs.end() || !area.contains(step.displayFrame))
            continue;
        stepIDs.erase(listed);
        if (!step.isSecureFieldSearchUnfinished)
            continue;
        addPasswordFields(step.secureFieldFrames, frames, step.displayFrame);
        step.isSecureFieldSearchUnfinished = false;
        if (m_automaticRedactionEnabled())
            RedactionProposals::markSecureFields(step);
        settled = true;
    }
    // Steps taken out of the guide since have nothing to wait for.
    std::erase_if(stepIDs, [&](const QUuid& id) {
        return std::none_of(session.steps.begin(), session.steps.end(),
                            [&](const CaptureStep& step) { return step.id == id; });
    });
    if (settled)
        publish(std::move(session), m_lastStepTitle);
}

} // namespace qv
