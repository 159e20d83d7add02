#pragma once

// The main of a benchmark that paints or decodes pictures: Qt's image and font code needs a
// QGuiApplication, here on the offscreen platform so that no display is required.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#define QV_GUI_BENCHMARK_MAIN()                                                                    \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QGuiApplication app(argc, argv);                                                           \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
