#pragma once

#include <QString>

#include <cstdint>

namespace qv {

// A size on disk as people read it, in decimal units as file managers count them: "512 bytes",
// "2 KB" (whole kilobytes), "1.5 MB" (one decimal), "1.23 GB" and "4.1 TB" (two decimals), with
// trailing zeros dropped and '.' as the decimal point.
QString byteCountText(std::int64_t bytes);

} // namespace qv
