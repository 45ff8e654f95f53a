// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text as a JSON string, for the tools' machine-readable lines.
#include <string>
#include <string_view>

namespace tools {

// text quoted as a JSON string: quotes, backslashes and control characters escaped. JSON is
// UTF-8, a file name need not be: each byte that does not belong to a valid UTF-8 sequence
// becomes U+FFFD, as a program reading the line would show it anyway.
std::string jsonString(std::string_view text);

}  // namespace tools
