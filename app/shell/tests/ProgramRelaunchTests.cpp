#include "shell/ProgramRelaunch.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ProgramRelaunch, StartsTheSameExecutableWithTheSameArguments)
{
    const ProgramRelaunch::Command command = ProgramRelaunch::command();
    EXPECT_EQ(QFileInfo(command.program).canonicalFilePath(), QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    EXPECT_EQ(command.arguments, QCoreApplication::arguments().mid(1));
}

} // namespace
} // namespace qv
