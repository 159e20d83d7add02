#pragma once

// The main of a benchmark: the process set up as the program's (its heap, the memory it hands back
// at rest, its media backend), so that no benchmark measures a faster process than users get; then
// an application object, here on the offscreen platform so that no display is required (Qt's image
// and font code needs a QGuiApplication, widgets a QApplication).
#include "shell/ProcessSetup.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#define QV_BENCHMARK_MAIN_WITH(Application)                                                        \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        qv::ProcessSetup::beforeApplication();                                                     \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        Application app(argc, argv);                                                               \
        qv::ProcessSetup::withApplication(app);                                                    \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }

#define QV_GUI_BENCHMARK_MAIN() QV_BENCHMARK_MAIN_WITH(QGuiApplication)
