#pragma once

#include "CaptureSession.h"

#include <QDateTime>

namespace qv::CaptureSessionEnrichment {

// Three-way merge of background work (`enriched`, started from `baseline`) into the session the
// author may have edited meanwhile (`current`): a field changes only where `current` still matches
// `baseline`, so no edit is lost. Steps pair up by id and are never added or dropped; the enriched
// order wins only over an untouched step list. Texts compare under canonical equivalence.
//
// The merged session is stamped `now` as its `updatedAt`; the editor tells a merged result by that
// stamp. When the three are not one session, `current` comes back unchanged, stamp included.
CaptureSession merge(const CaptureSession& current, const CaptureSession& baseline, const CaptureSession& enriched,
                     const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace qv::CaptureSessionEnrichment
