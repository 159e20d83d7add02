#pragma once

#include "ExportControl.h"
#include "ExportPlan.h"
#include "PDFDocument.h"

#include <vector>

// The dense PDF layout: blocks follow each other down the page and move to the next page whole,
// never split, which is why each one is measured before it is drawn. A block too tall for any page
// still gets a fresh page and runs off its bottom.
namespace qv::PDFCompactLayout {

// Draws the blocks on pages of their own after whatever the document holds; returns the number of
// pages begun. Throws ExportCancelled at the stop before any block.
int write(PDFDocument& document, const std::vector<ExportPlan::NumberedBlock>& blocks, const ExportControl& control);

} // namespace qv::PDFCompactLayout
