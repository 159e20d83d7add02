#pragma once

#include "ExportControl.h"
#include "ExportPlan.h"
#include "PDFDocument.h"

#include <vector>

// The PDF layout that gives every block a page: a numbered step gets a large accent-coloured number,
// its title, its caption and its picture filling the rest of the page; a section a title page with
// an accent rule; a note a page with its title and text.
namespace qv::PDFOnePerPageLayout {

// Draws one page per block after whatever the document holds; returns the number of pages.
// Throws ExportCancelled at the stop before any block.
int write(PDFDocument& document, const std::vector<ExportPlan::NumberedBlock>& blocks, const ExportControl& control);

} // namespace qv::PDFOnePerPageLayout
