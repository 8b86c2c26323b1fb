// The benchmark program. Each benchmark measures what a user waits for and reports, next to
// its own time, the time of a floor measured in the same run (the same rows written or read
// by bare SQL) and the ratio of the two.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
