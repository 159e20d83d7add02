#include "Error.h"

namespace qv {

QString describeError(std::exception_ptr error)
{
    const QString description = errorDescription(error);
    return description.isEmpty() ? QStringLiteral("Unknown error") : description;
}

} // namespace qv
