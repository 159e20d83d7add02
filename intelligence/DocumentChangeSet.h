#pragma once

#include "CaptureSession.h"
#include "DocumentChange.h"

#include <QSet>

#include <vector>

namespace qv {

// The reviewable difference between the session the author has and a proposed version of it (the
// document name; each shared step's title, caption and visibility; the order of the shared steps),
// and the rule that applies an accepted subset. Steps are matched by identifier, never by position,
// so the changes can be applied to a session the author edited after the comparison. A proposal
// never adds or removes steps. A plain value; texts are compared under canonical equivalence.
class DocumentChangeSet {
public:
    // Sessions of different documents give no changes. When a session repeats a step identifier,
    // only the first step with it takes part.
    DocumentChangeSet(const CaptureSession& original, CaptureSession proposed);

    // The name first, then per step of the original in its order its title, caption and visibility,
    // then the order.
    const std::vector<DocumentChange>& changes() const { return m_changes; }
    const CaptureSession& proposed() const { return m_proposed; }
    QSet<DocumentChangeID> allIDs() const;

    // The session with the accepted changes taken from the proposal. An accepted name also takes the
    // proposal's name source; a step with any accepted change also takes the proposed intelligence
    // record whole; an accepted order puts the proposal's steps first, in its order, and every other
    // step after them in the session's own order. Identities whose step either side lacks do nothing,
    // and another document's session comes back unchanged.
    CaptureSession applying(const QSet<DocumentChangeID>& acceptedIDs, CaptureSession session) const;

private:
    std::vector<DocumentChange> m_changes;
    CaptureSession m_proposed;
};

} // namespace qv
