#pragma once

#include "CaptureSession.h"
#include "ModelOutput.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// Merges the cloud model's answer into the session that was sent. The model is trusted only as far
// as the captured evidence allows: only existing steps are matched, texts are cut to their limits,
// the author's steps and names are never touched, a new order needs every captured step, and
// wherever the model is silent the session keeps what it knew. Pure functions; nothing fails.
namespace qv::ModelOutputMerge {

// The refined copy of `session`; `visualStepIDs` are the steps that had a screenshot sample.
CaptureSession applying(const ModelOutput& output, const CaptureSession& session, const QSet<QUuid>& visualStepIDs);

// One of the five relation kinds; only `starts` may lack a related step, and a related step must be
// another captured step.
std::optional<StepFlowRelation> validatedRelation(const std::optional<ModelOutput::FlowRelation>& relation,
                                                  const QUuid& stepID, const QSet<QUuid>& capturedStepIDs);

// The steps in the model's order when it listed every captured step (first listing counts); notes
// and sections keep their places. Otherwise the steps as they were.
std::vector<CaptureStep> orderedSteps(const std::vector<CaptureStep>& steps, const std::vector<ModelOutput::Step>& entries);

// Chains the kept captured steps that have intelligence not the author's: the first starts, each
// other continues the kept step before it.
void normalizeKeptFlowRelations(CaptureSession& session);

// "changed name N, titles N, captions N, decisions N, order N", for the activity log.
QString changeSummary(const CaptureSession& sent, const CaptureSession& refined);

// None stays none; otherwise the trimmed text cut to `limit` characters (possibly empty).
std::optional<QString> limited(const std::optional<QString>& text, qsizetype limit);

} // namespace qv::ModelOutputMerge
