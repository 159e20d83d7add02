#include "QuilloraMain.h"

#include "AppDelegate.h"
#include "AppStoragePaths.h"
#include "ProcessSetup.h"
#include "QVLocalization.h"
#include "QVLocalized.h"
#include "QtTranslations.h"
#include "RecordingCommandLine.h"
#include "RecordingSoakAppDelegate.h"
#include "RecordingValidationAppDelegate.h"
#include "RunMode.h"
#include "SingleInstance.h"
#include "SystemScheduler.h"
#include "TerminationSignals.h"
#include "common/FocusReturn.h"
#include "common/OwnWindowTracking.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include <iostream>

#include <climits>
#include <unistd.h>

namespace qv {

namespace {

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

void describe(QCoreApplication& application)
{
    application.setApplicationName(QStringLiteral("Quillora"));
    application.setApplicationVersion(QStringLiteral(QV_VERSION));
}

// The recording test modes: no window, no display needed but the recorder's own. The delegate
// starts once the event loop runs and ends it when its report is out.
template <class Delegate, class Arguments>
int runRecordingMode(int argc, char** argv, const char* setupFailure, const auto& makeDelegate)
{
    QCoreApplication application(argc, argv);
    describe(application);
    ProcessSetup::withApplication(application);
    Arguments arguments;
    try {
        arguments = Arguments::parse(argumentList(argc, argv));
    } catch (const CommandLineError& error) {
        std::cerr << setupFailure << error.errorDescription().toStdString() << '\n' << std::flush;
        return 2;
    }
    std::unique_ptr<Delegate> delegate = makeDelegate(std::move(arguments));
    QObject::connect(delegate.get(), &Delegate::finished, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    QMetaObject::invokeMethod(delegate.get(), &Delegate::applicationDidFinishLaunching, Qt::QueuedConnection);
    return application.exec();
}

// The arguments that are not options, each made absolute, as the bytes the system gave.
QList<QByteArray> handedOverFiles(int argc, char** argv)
{
    QList<QByteArray> files;
    char here[PATH_MAX];
    const bool hasHere = ::getcwd(here, sizeof here) != nullptr;
    for (int index = 1; index < argc; ++index) {
        const QByteArray argument(argv[index]);
        if (argument.isEmpty() || argument.startsWith('-'))
            continue;
        if (argument.startsWith('/'))
            files.append(argument);
        else if (hasHere)
            files.append(QByteArray(here) + '/' + argument);
    }
    return files;
}

// How long a second start waits for the running program to take what it hands over.
constexpr std::chrono::seconds handOverPatience(20);

// The exit status of a second start, with a word to the user when the hand-over is not plainly done.
int toldHandOver(SingleInstance::HandOver handOver)
{
    switch (handOver) {
    case SingleInstance::HandOver::delivered:
        return 0;
    case SingleInstance::HandOver::pending:
        // The list is with the running program, which reads it once it is free: said, and not a failure.
        std::cerr << QVLocalized(QStringLiteral("shell.notice.instanceBusy")).toStdString() << '\n' << std::flush;
        return 0;
    case SingleInstance::HandOver::notSent:
    case SingleInstance::HandOver::refused:
        break;
    }
    std::cerr << QVLocalized(QStringLiteral("shell.error.instanceNotAnswering")).toStdString() << '\n' << std::flush;
    return 1;
}

int runApplication(int argc, char** argv)
{
    // The capture needs X11; a session without a display gets a plain answer, not a hidden program.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::cerr << QVLocalized(QStringLiteral("shell.error.noDisplay")).toStdString() << '\n' << std::flush;
        return 1;
    }
    // Paths are text here; under a folder whose name is not UTF-8 they would lead to another folder
    // beside it, so the program refuses to start rather than store anything there.
    const std::optional<AppStoragePaths::UnnameableFolder> unnameable = AppStoragePaths::unnameableFolder();
    QString unnameableMessage;
    if (unnameable) {
        unnameableMessage = QVLocalized(QStringLiteral("shell.error.unnameableFolder"), QFile::decodeName(unnameable->path),
                                        unnameable->variable);
        std::cerr << unnameableMessage.toStdString() << '\n' << std::flush;
    }
    QApplication application(argc, argv);
    describe(application);
    if (unnameable) {
        QMessageBox alert(QMessageBox::Critical, QStringLiteral("Quillora"), unnameableMessage, QMessageBox::Ok);
        alert.setTextFormat(Qt::PlainText);
        alert.exec();
        return 1;
    }
    application.setDesktopFileName(QStringLiteral("app.quillora.Quillora"));
    application.setWindowIcon(QIcon(QStringLiteral(":/shell/app.quillora.Quillora.svg")));
    // Qt's own dialogs and buttons speak the program's language.
    QtTranslations::install(application, QVLocalization::currentLanguage());
    // The files the file manager hands over (the desktop entry's %F) go to the program already
    // running, when there is one; so does a plain start, which brings it forward. They stay the
    // bytes the system gave: a name need not be UTF-8.
    const QList<QByteArray> files = handedOverFiles(argc, argv);
    const QString socketName = SingleInstance::socketName();
    if (const SingleInstance::HandOver handOver = SingleInstance::forward(files, handOverPatience, socketName);
        handOver != SingleInstance::HandOver::notSent)
        return toldHandOver(handOver);
    // What later starts hand over arrives on the event loop, once the delegate exists.
    AppDelegate* launched = nullptr;
    SingleInstance instance(
        [&launched](const QList<QByteArray>& handedOver) {
            if (!launched)
                return;
            if (handedOver.isEmpty())
                launched->bringForward();
            else
                launched->openFiles(handedOver);
        },
        socketName);
    if (instance.isHeldElsewhere()) {
        // Another start got there first and is still starting: the files go to it, never to a second
        // program beside it.
        return toldHandOver(SingleInstance::forwardOnceListening(files, handOverPatience, socketName));
    }
    if (!instance.isListening())
        std::cerr << QVLocalized(QStringLiteral("shell.error.notListening"), instance.listenError()).toStdString()
                  << '\n' << std::flush;
    trackEveryOwnWindow(application);
    FocusReturn::install(application);
    ProcessSetup::withApplication(application);
    // Closing the last window leaves the program running; it ends through the delegate's quit.
    application.setQuitOnLastWindowClosed(false);
    AppDelegate delegate;
    launched = &delegate;
    instance.setAccepting([&delegate] { return !delegate.isTerminating(); });
    QObject::connect(&delegate, &AppDelegate::readyToQuit, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    const TerminationSignals endSignals([&delegate] { delegate.terminate(); });
    QMetaObject::invokeMethod(
        &delegate,
        [&delegate, files] {
            delegate.applicationDidFinishLaunching();
            if (!files.isEmpty())
                delegate.openFiles(files);
        },
        Qt::QueuedConnection);
    return application.exec();
}

} // namespace

int quilloraMain(int argc, char** argv)
{
    ProcessSetup::beforeApplication();
    switch (runMode(argumentList(argc, argv))) {
    case RunMode::recordingSoak:
        return runRecordingMode<RecordingSoakAppDelegate, RecordingSoakArguments>(
            argc, argv, "Recording soak setup failed: ", [](RecordingSoakArguments arguments) {
                return std::make_unique<RecordingSoakAppDelegate>(std::move(arguments), SystemScheduler::shared());
            });
    case RunMode::recordingValidation:
        return runRecordingMode<RecordingValidationAppDelegate, RecordingValidationArguments>(
            argc, argv, "Recording validation setup failed: ", [](RecordingValidationArguments arguments) {
                return std::make_unique<RecordingValidationAppDelegate>(std::move(arguments));
            });
    case RunMode::application:
        break;
    }
    return runApplication(argc, argv);
}

} // namespace qv
