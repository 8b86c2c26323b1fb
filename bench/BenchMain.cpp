// The benchmark program. Each benchmark measures what a user waits for and reports, next to
// its own time, the time of a floor measured in the same run (the same rows written or read
// by bare SQL) and the ratio of the two.
#include "BenchSupport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    // Report rendering needs fonts and screens need widgets: an application on the offscreen
    // platform gives both without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    prg::bench::stopServerForBenchmarks();
    return 0;
}
