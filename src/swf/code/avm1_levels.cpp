#include "code/avm1_levels.h"

#include <algorithm>
#include <cctype>

#include "code/avm1_resize.h"

namespace swf {

namespace {

constexpr std::string_view kLevel0 = "_level0", kRoot = "_root", kPathSeparators = "./:";

bool startsWithLevel0(std::string_view text) {
    return text.size() >= kLevel0.size() &&
           std::equal(kLevel0.begin(), kLevel0.end(), text.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::optional<std::string> level0AsRoot(std::string_view text) {
    if (!startsWithLevel0(text)) return std::nullopt;
    const std::string_view rest = text.substr(kLevel0.size());
    if (!rest.empty() && kPathSeparators.find(rest.front()) == std::string_view::npos) return std::nullopt;
    return std::string(kRoot) + std::string(rest);
}

std::optional<std::vector<std::uint8_t>> withLevel0AsRoot(std::span<const std::uint8_t> code) {
    return withAvm1StringsReplaced(code, level0AsRoot);
}

}  // namespace swf
