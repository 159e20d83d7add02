#pragma once

#include "EnumText.h"

#include <QString>

#include <optional>

namespace qv {

// The kinds of document a guide exports to.
enum class ExportFormat { pdf, markdown, html, notion };

template <>
struct EnumText<ExportFormat> {
    static constexpr std::array cases{std::pair{ExportFormat::pdf, "pdf"},
                                      std::pair{ExportFormat::markdown, "markdown"},
                                      std::pair{ExportFormat::html, "html"},
                                      std::pair{ExportFormat::notion, "notion"}};
};

QString displayName(ExportFormat format); // the format's own name, the same in every language
QString summary(ExportFormat format);     // "format." + case name + ".summary"
QString systemImage(ExportFormat format); // name of the icon shown beside it
std::optional<QString> fileExtension(ExportFormat format); // none for a format without a writer
bool needsImageFolder(ExportFormat format); // the screenshots go to a folder beside the document
bool isImplemented(ExportFormat format);    // whether a document writer exists

} // namespace qv
