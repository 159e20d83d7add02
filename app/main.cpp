#include "QVLocalized.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillora"));

    // The windows are not built yet: say plainly what this build does instead of pretending.
    QTextStream(stdout) << qv::QVLocalized(QStringLiteral("app.buildStatus")) << '\n';
    return 0;
}
