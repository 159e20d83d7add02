#pragma once

#include "CaptureSession.h"
#include "DocumentPlan.h"

#include <QSet>
#include <QUuid>

namespace qv {

// Plans a session by fixed rules on this machine, with no network and no model: skips the steps
// that did nothing or repeat the one before, captions the shown steps that lack a caption, explains
// each decision in the step's local intelligence and names a still-default document after its
// first shown step. Cheap and stateless, so a capture can run it after every step; it never fails,
// and its texts come in the language active at the time.
class DocumentPlanner {
public:
    // The longest time in seconds between two identical actions for the later to count as a
    // duplicate.
    explicit DocumentPlanner(double duplicateWindow);

    double duplicateWindow() const { return m_duplicateWindow; }

    // Plans a copy of the session. Protected steps and steps the author worked on keep their
    // caption, skip flag and intelligence. No pass ever un-skips a step.
    DocumentPlan plan(const CaptureSession& session, const QSet<QUuid>& protectedStepIDs = {}) const;
    CaptureSession refine(const CaptureSession& session) const;

    // Clears earlier planning of the steps neither protected nor the author's, then plans again.
    // Notes and sections are left as they are.
    DocumentPlan rebuild(const CaptureSession& session, const QSet<QUuid>& protectedStepIDs) const;

    // Clears all planning, the author's included, lets the name be suggested again and plans from
    // scratch.
    DocumentPlan regenerate(const CaptureSession& session) const;

private:
    bool isDuplicate(const CaptureStep& step, const CaptureStep* previousKept) const;

    double m_duplicateWindow;
};

} // namespace qv
