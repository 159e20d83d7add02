#pragma once

#include "ExportControl.h"
#include "ExportPlan.h"
#include "PDFDocument.h"

#include <vector>

// The compact PDF layout: the blocks flow down the pages one after another, as a quick-reference
// sheet. Each block is measured first and starts a new page when its bottom would fall below the
// lowest content line; a block taller than a page still starts at the top of a fresh one.
namespace qv::PDFCompactLayout {

// Draws the blocks on pages of their own after whatever the document holds; returns the number of
// pages begun. Throws ExportCancelled at the stop before any block.
int write(PDFDocument& document, const std::vector<ExportPlan::NumberedBlock>& blocks, const ExportControl& control);

} // namespace qv::PDFCompactLayout
