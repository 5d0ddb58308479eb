#pragma once

// What the benchmarks share: the --rows=N argument and a console report that ends with each
// benchmark's median and its ratio to a reference benchmark of the same run.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace korva::bench {

// Takes --rows=N out of the arguments (the rest go to Google Benchmark).
inline std::vector<char *> takeRows(int argc, char **argv, int &rows)
{
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rows=", 0) == 0)
            rows = std::stoi(arg.substr(7));
        else
            rest.push_back(argv[i]);
    }
    return rest;
}

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    MedianReporter(std::string reference, int rows)
        : reference_(std::move(reference))
        , rows_(rows)
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.aggregate_name == "median")
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto reference = medians_.find(reference_);
        const bool ratios = reference != medians_.end() && reference->second > 0;
        std::printf("\n%d rows, medians:\n", rows_);
        for (const auto &[name, median] : medians_) {
            std::printf("  %-30s %9.2f ms", name.c_str(), median);
            if (ratios && name != reference_)
                std::printf("  ratio to %s %.2f", reference_.c_str(), median / reference->second);
            std::printf("\n");
        }
    }

private:
    std::string reference_;
    int rows_;
    std::map<std::string, double> medians_;
};

} // namespace korva::bench
