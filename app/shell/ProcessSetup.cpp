#include "ProcessSetup.h"

#include "linux/AtspiThread.h"
#include "ProcessMemory.h"
#include "RestingMemory.h"

#include <QByteArray>
#include <QtGlobal>

namespace qv::ProcessSetup {

void beforeApplication()
{
    ProcessMemory::configureForPictures();
    // Qt 6.4 picks its media backend when the first player is made, from this variable only; the
    // recording's playback needs the FFmpeg one.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    AtspiThread::beforeApplication();
}

void withApplication(QCoreApplication& application)
{
    returnMemoryWhenResting(application);
    AtspiThread::withApplication();
}

} // namespace qv::ProcessSetup
