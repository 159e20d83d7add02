#pragma once

#include <cstdint>

namespace qv {

// The state of the stored API key as the settings show it.
class IntelligenceCredentialState {
public:
    enum class Kind { failed, idle, saved };

    IntelligenceCredentialState() : IntelligenceCredentialState(Kind::idle, 0) {}

    // The last operation on the key failed with this non-zero status.
    static IntelligenceCredentialState failed(std::int32_t status) { return {Kind::failed, status}; }
    // No key is stored, or none was found.
    static IntelligenceCredentialState idle() { return {Kind::idle, 0}; }
    // A key is stored.
    static IntelligenceCredentialState saved() { return {Kind::saved, 0}; }

    Kind kind() const { return m_kind; }
    // The status of a failed state; 0 otherwise.
    std::int32_t status() const { return m_status; }

    friend bool operator==(const IntelligenceCredentialState&, const IntelligenceCredentialState&) = default;

private:
    IntelligenceCredentialState(Kind kind, std::int32_t status) : m_kind(kind), m_status(status) {}

    Kind m_kind;
    std::int32_t m_status;
};

} // namespace qv
