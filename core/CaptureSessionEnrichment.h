#pragma once

#include "CaptureSession.h"

#include <QDateTime>

namespace qv::CaptureSessionEnrichment {

// Joins the result of background work on a session (`enriched`, begun from `baseline`) into the
// session as it is now (`current`) without losing the author's edits: a value is taken from
// `enriched` only where `current` still holds the baseline's value. Steps are matched by id; none
// is added or removed, and the enriched order applies only while the author has not changed the
// step list. Texts compare under canonical equivalence.
//
// The merged session is stamped `now` as its `updatedAt`; the editor tells a merged result by that
// stamp. When the three are not one session, `current` comes back unchanged, stamp included.
CaptureSession merge(const CaptureSession& current, const CaptureSession& baseline, const CaptureSession& enriched,
                     const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace qv::CaptureSessionEnrichment
