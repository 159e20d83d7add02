#pragma once

#include "Annotation.h"
#include "CaptureStep.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// Redaction marks the program proposes by itself, which the author reviews: over the password
// fields a step's picture shows, and over sensitive text found in it.
namespace qv::RedactionProposals {

// Whether the control is a password field.
bool isSecureField(const ActionTarget& target);

// A mark awaiting review over a region of the step's picture (its pixels).
Annotation proposal(const QRectF& region);

// Whether one of the redaction marks already hides at least 80 % of the region.
bool isCovered(const QRectF& region, const std::vector<Annotation>& marks);

// The password fields of a step in its picture's pixels: the target's, then the observed outcome's,
// each when its frame is known, then every other one the picture showed; each once.
std::vector<QRectF> secureFieldRegions(const CaptureStep& step);

// Proposes a mark over each password field of the step's picture that no redaction mark covers yet.
void markSecureFields(CaptureStep& step);

// Settles a step whose search for password fields did not finish, where no look can follow any more:
// a mark awaiting review covers its whole picture (unless a redaction covers it already), and the
// author decides. `pictureSize`: the picture's pixels, when known; else the step's geometry tells.
void settleUnfinishedSearch(CaptureStep& step, std::optional<QSizeF> pictureSize = std::nullopt);

} // namespace qv::RedactionProposals
