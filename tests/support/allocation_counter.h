// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts what operator new hands out, for tests that bound memory. Linking this file replaces
// the global operator new and delete of the whole test binary.
#include <cstddef>

namespace allocation_counter {

std::size_t liveBytes();
// Starts a measurement: the peak and the largest single allocation from now on.
void reset();
std::size_t peakBytesSinceReset();  // above what was live at reset()
std::size_t largestSinceReset();

}  // namespace allocation_counter
