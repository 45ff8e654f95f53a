// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test names from case descriptions: every character that is not a letter or digit becomes "_".
#include <cctype>
#include <string>

namespace fixtures {

inline std::string testName(std::string description) {
    for (char& c : description)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return description;
}

}  // namespace fixtures
