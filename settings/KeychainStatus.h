#pragma once

#include <cstdint>

// The signed 32-bit statuses the credential store reports; 0 is success. The values are the ones
// the settings show as a failure, whatever secret store answered.
namespace qv::KeychainStatus {

inline constexpr std::int32_t success = 0;
inline constexpr std::int32_t userCanceled = -128;
// An empty key was given to write.
inline constexpr std::int32_t invalidParameter = -50;
// No Secret Service answers (no session bus, or nothing provides the service): nothing was stored.
inline constexpr std::int32_t notAvailable = -25291;
inline constexpr std::int32_t authorizationFailed = -25293;
inline constexpr std::int32_t noSuchKeychain = -25294;
inline constexpr std::int32_t duplicateItem = -25299;
inline constexpr std::int32_t itemNotFound = -25300;
// The keyring is locked and could not be unlocked.
inline constexpr std::int32_t interactionNotAllowed = -25308;
inline constexpr std::int32_t internalComponent = -26276;

} // namespace qv::KeychainStatus
