#include "code/avm1_levels.h"

#include <algorithm>
#include <cctype>

#include "code/avm1_resize.h"

namespace swf {

namespace {

constexpr std::string_view kLevel0 = "_level0", kRoot = "_root", kPathSeparators = "./:";

bool sameLetter(char lower, char any) { return lower == std::tolower(static_cast<unsigned char>(any)); }

bool startsWithLevel0(std::string_view text) {
    return text.size() >= kLevel0.size() && std::equal(kLevel0.begin(), kLevel0.end(), text.begin(), sameLetter);
}

}  // namespace

std::optional<std::string> level0AsRoot(std::string_view text) {
    if (!startsWithLevel0(text)) return std::nullopt;
    const std::string_view rest = text.substr(kLevel0.size());
    if (!rest.empty() && kPathSeparators.find(rest.front()) == std::string_view::npos) return std::nullopt;
    return std::string(kRoot) + std::string(rest);
}

bool mentionsLevel0(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return std::search(text.begin(), text.end(), kLevel0.begin(), kLevel0.end(),
                       [](char any, char lower) { return sameLetter(lower, any); }) != text.end();
}

std::optional<std::vector<std::uint8_t>> withLevel0AsRoot(std::span<const std::uint8_t> code) {
    return withAvm1StringsReplaced(code, level0AsRoot);
}

}  // namespace swf
