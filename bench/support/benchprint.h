#pragma once

// The benchmarks' shared figures: resident size and "name: value" lines.

#include <QtGlobal>

#include <cstdio>
#include <fstream>
#include <string>

namespace velmor::bench {

inline double rssMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

inline void print(const char *name, double value)
{
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

inline void printCount(const char *name, qint64 value)
{
    std::printf("%s: %lld\n", name, static_cast<long long>(value));
    std::fflush(stdout);
}

} // namespace velmor::bench
