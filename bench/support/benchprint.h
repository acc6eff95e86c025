#pragma once

// The benchmarks' shared figures: resident size and "name: value" lines.

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <fstream>
#include <string>

namespace velmor::bench {

// A size line of /proc/self/status ("VmRSS:", "VmHWM:") in MB.
inline double statusMb(const char *field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix(field);
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    return 0;
}

inline double rssMb()
{
    return statusMb("VmRSS:");
}

// The peak resident size so far.
inline double peakRssMb()
{
    return statusMb("VmHWM:");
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

// A figure with the number of decimals its line has always had.
inline void print(const char *name, double value, int decimals)
{
    std::printf("%s: %.*f\n", name, decimals, value);
    std::fflush(stdout);
}

// A value that is text: a digest, an outcome, a verdict.
inline void printText(const char *name, const char *text)
{
    std::printf("%s: %s\n", name, text);
    std::fflush(stdout);
}

inline void printText(const char *name, const QString &text)
{
    printText(name, text.toUtf8().constData());
}

} // namespace velmor::bench
