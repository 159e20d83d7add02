#include "DocumentChange.h"

namespace qv {

size_t qHash(const DocumentChangeID& id, size_t seed)
{
    return qHashMulti(seed, int(id.kind()), id.stepID().value_or(QUuid()));
}

} // namespace qv
