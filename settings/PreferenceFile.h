#pragma once

#include "PreferenceValue.h"

#include <QByteArray>

#include <optional>

// The JSON form of one preference domain: an object from key to value, indented, keys sorted.
// Booleans, texts, arrays and dictionaries are plain JSON, so other readers (the text lookup reads
// "AppleLanguages") need nothing special. An integer is written without a fraction and a
// floating-point number always with one ("3.0"), so the two stay apart. Data is the tagged object
// {"$data": "<Base64>"}; a dictionary whose only key begins with "$" is wrapped as
// {"$object": {...}} so that it never reads as a tag.
namespace qv::PreferenceFile {

// Throws json::EncodingError for a number that is not finite.
QByteArray encode(const PreferenceValue::Dictionary& values);

// None when the bytes are not one JSON object. A key whose value holds a null, a number too large
// for a double or a malformed tag anywhere is left out, as if it were not stored.
std::optional<PreferenceValue::Dictionary> decode(const QByteArray& bytes);

} // namespace qv::PreferenceFile
