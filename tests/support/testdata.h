#pragma once

#include <QByteArray>

namespace velmor::test {

// Deterministic bytes that differ for every seed: file contents for tests.
QByteArray PatternBytes(int size, int seed);

} // namespace velmor::test
