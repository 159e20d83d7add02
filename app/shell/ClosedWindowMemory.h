#pragma once

class QCoreApplication;

namespace qv {

// A moment after any window of the program closes (an editor, the recording's playback, the
// preview, a dialog), once its widgets and pictures are gone, the memory they took goes back to the
// system: the C library would otherwise keep the freed pages for the program. For the life of
// `application`.
void returnMemoryOfClosedWindows(QCoreApplication& application);

} // namespace qv
