#pragma once

#include <QString>

#include <cstdint>

namespace qv {

// A size of a file or a volume as people read it: decimal units (1 KB = 1000 bytes), whole
// kilobytes, one decimal for megabytes, two from gigabytes up, trailing zeros left out
// ("950 bytes", "12 KB", "1.5 MB", "13.45 GB").
QString fileSizeText(std::int64_t bytes);

} // namespace qv
