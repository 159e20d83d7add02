#pragma once

#include "EnumText.h"

namespace qv {

// Who plans a guide: the local planner alone, or an OpenAI-compatible chat-completions service.
enum class IntelligenceProvider { local, openAICompatible };

template <>
struct EnumText<IntelligenceProvider> {
    static constexpr std::array cases{
        std::pair{IntelligenceProvider::local, "local"},
        std::pair{IntelligenceProvider::openAICompatible, "openAICompatible"},
    };
};

} // namespace qv
