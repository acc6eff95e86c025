#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

// The libFuzzer entry points a fuzz target defines. Built with clang and VELMOR_FUZZ, the
// target is a libFuzzer program; otherwise fuzzdriver.cpp gives it a main that runs the
// target's seeds, files named on the command line and a fixed number of mutations of the
// seeds, so that every test run fuzzes a little and a found input can be replayed.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// Sound inputs to start from, made by the target itself.
std::vector<QByteArray> FuzzSeeds();
