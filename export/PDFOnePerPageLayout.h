#pragma once

#include "ExportControl.h"
#include "ExportPlan.h"
#include "PDFDocument.h"

#include <vector>

// The PDF layout with a page for each block. A step page stacks its number, title and caption and
// gives its picture whatever height is left; section and note pages hold text only.
namespace qv::PDFOnePerPageLayout {

// Draws one page per block after whatever the document holds; returns the number of pages.
// Throws ExportCancelled at the stop before any block.
int write(PDFDocument& document, const std::vector<ExportPlan::NumberedBlock>& blocks, const ExportControl& control);

} // namespace qv::PDFOnePerPageLayout
