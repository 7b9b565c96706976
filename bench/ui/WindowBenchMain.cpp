/*
 * Runs the window benchmarks on the offscreen platform. A process started as a start-up
 * benchmark's child runs only its start and exits with that code.
 */
#include "BenchSupport.h"
#include "StartupBench.h"
#include "settings/tools.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (const int code = RunStartChild(argc, argv); code >= 0)
        return code;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyProcessConventions();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    RunBenchEndReleases();
    ::benchmark::Shutdown();
    return 0;
}
