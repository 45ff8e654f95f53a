// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Limits for waits on things outside the test's control (a window shown, a child process). They
// end the wait at once when the thing happens, so only a real fault ever reaches them; they are
// long enough that a machine busy with other work never does.

namespace vantorel::testing {

inline constexpr int kWindowWaitMs = 60'000;
inline constexpr int kChildWaitMs = 300'000;
// A child that must end at once (a refusal before any work): a minute is reached only by one
// that hangs.
inline constexpr int kPromptChildWaitMs = 60'000;

}  // namespace vantorel::testing
