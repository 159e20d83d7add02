#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef QV_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Each test process gets its own home so that tests never meet the user's files or each other.
    QTemporaryDir home(QDir::tempPath() + "/quillora-test-XXXXXX");
    if (!home.isValid())
        return 3;
    const QByteArray root = home.path().toLocal8Bit();
    qputenv("QV_TEST_HOME", root);
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg"); // as the program plays its recordings
    // Tests read English texts unless they choose another language themselves.
    qv::test::storeLanguageChoice("en");

    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
