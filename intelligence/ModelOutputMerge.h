#pragma once

#include "CaptureSession.h"
#include "ModelOutput.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// Folds the cloud model's answer into the session that was sent. A model may invent, so its answer
// counts only where the recording backs it: unknown steps are ignored, texts are cut to size, the
// author's steps and names stay, an order is taken only when it lists every captured step, and what
// the answer leaves out keeps its earlier value. Pure functions; nothing fails.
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
