#pragma once

#include "EnumText.h"
#include "Json.h"

#include <QString>

namespace qv {

// For whom a document written by the cloud model is meant.
enum class DocumentAudience { general, beginner, experienced, internalTeam };
// How much each caption says.
enum class DocumentDetailLevel { concise, standard, detailed };
enum class DocumentTone { professional, friendly, direct };
// The language of the written texts; `source` keeps the capture's own language.
enum class DocumentOutputLanguage { source, zhHans, en, ja };

template <>
struct EnumText<DocumentAudience> {
    static constexpr std::array cases{std::pair{DocumentAudience::general, "general"},
                                      std::pair{DocumentAudience::beginner, "beginner"},
                                      std::pair{DocumentAudience::experienced, "experienced"},
                                      std::pair{DocumentAudience::internalTeam, "internalTeam"}};
};

template <>
struct EnumText<DocumentDetailLevel> {
    static constexpr std::array cases{std::pair{DocumentDetailLevel::concise, "concise"},
                                      std::pair{DocumentDetailLevel::standard, "standard"},
                                      std::pair{DocumentDetailLevel::detailed, "detailed"}};
};

template <>
struct EnumText<DocumentTone> {
    static constexpr std::array cases{std::pair{DocumentTone::professional, "professional"},
                                      std::pair{DocumentTone::friendly, "friendly"},
                                      std::pair{DocumentTone::direct, "direct"}};
};

template <>
struct EnumText<DocumentOutputLanguage> {
    static constexpr std::array cases{std::pair{DocumentOutputLanguage::source, "source"},
                                      std::pair{DocumentOutputLanguage::zhHans, "zhHans"},
                                      std::pair{DocumentOutputLanguage::en, "en"},
                                      std::pair{DocumentOutputLanguage::ja, "ja"}};
};

// The author's choices for a document the cloud model writes. The local planner takes none.
struct DocumentGenerationPreferences {
    DocumentAudience audience = DocumentAudience::general;
    DocumentDetailLevel detailLevel = DocumentDetailLevel::standard;
    DocumentTone tone = DocumentTone::professional;
    DocumentOutputLanguage outputLanguage = DocumentOutputLanguage::source;

    static DocumentGenerationPreferences defaults() { return {}; }

    // The language code the model writes in: "zh-Hans", "en" or "ja", or for `source` the
    // session's own language (sessionLanguageCode).
    QString outputLanguageCode(QStringView sourceLanguage) const;

    // All four keys required, each a case name; anything else fails the whole value.
    static DocumentGenerationPreferences fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const DocumentGenerationPreferences&) const = default;
};

// A session's language as the model is told it: the code trimmed and cut to 20 characters,
// "zh-Hans" when nothing is left.
QString sessionLanguageCode(QStringView sourceLanguage);

} // namespace qv
