#pragma once

#include "Error.h"

#include <QString>

#include <exception>

namespace qv {

// What an alert says about a failure: the localised description of the program's own errors, the
// library's message for anything else.
inline QString errorText(const std::exception& error)
{
    if (const auto* described = dynamic_cast<const Error*>(&error))
        return described->errorDescription();
    return QString::fromUtf8(error.what());
}

} // namespace qv
