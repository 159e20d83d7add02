#pragma once

class QCoreApplication;

namespace qv {

// Once the program rests after work (pictures decoded, composed or recognised; any window of the
// program closed, its widgets and pictures gone), the memory the work left free in the heap goes
// back to the system, as HeapRestPolicy decides. For the life of `application`.
void returnMemoryWhenResting(QCoreApplication& application);

} // namespace qv
