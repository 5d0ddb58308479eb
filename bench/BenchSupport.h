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

// Prints, after the usual report, each benchmark's median and its ratio to a reference of
// the same run. Each group names its reference and the prefix of the benchmarks compared with
// it (an empty prefix: all of them).
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    struct Group
    {
        std::string reference;
        std::string label;  // what the reference is, for the heading
        std::string prefix;
    };

    MedianReporter(std::vector<Group> groups, int rows)
        : groups_(std::move(groups))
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
        for (const Group &group : groups_) {
            const auto reference = medians_.find(group.reference);
            if (reference == medians_.end() || reference->second <= 0)
                continue;
            bool heading = false;
            for (const auto &[name, median] : medians_) {
                if (name == group.reference || name.rfind(group.prefix, 0) != 0)
                    continue;
                if (!heading)
                    std::printf("\n%d rows, %s %.1f ms (median)\n", rows_, group.label.c_str(),
                                reference->second);
                heading = true;
                std::printf("  %-32s %7.1f ms  ratio %.2f\n", name.c_str(), median,
                            median / reference->second);
            }
        }
    }

private:
    std::vector<Group> groups_;
    int rows_;
    std::map<std::string, double> medians_;
};

} // namespace korva::bench
