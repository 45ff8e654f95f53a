// SPDX-License-Identifier: GPL-3.0-or-later
#include "name_rules.h"

namespace vantorel::AddFolder {
namespace {

// Decides whether a file name is acceptable and whether it fits a wildcard pattern. Raw bytes must
// first pass the strict UTF-8 decoder, and only then are they converted to text and checked by
// code point. The decoder moves the caller's pointer only on success, which lets the validation
// walk a name one sequence at a time. Pattern matching stands apart and compares UTF-16 units.
bool isUnsafeCodePoint(char32_t c) { return c < 32 || c == 63 || (c >= 127 && c <= 159); }

bool sameLetter(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

}  // namespace

bool HasUnsafeChars(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;  // a pair stands for a code point above U+FFFF: representable, never unsafe
            continue;
        }
        if (c.isSurrogate() || isUnsafeCodePoint(c.unicode())) return true;
    }
    return false;
}

bool HasUnsafeChars(const QByteArray& rawName) {
    // Must come before the conversion: fromUtf8 replaces malformed bytes with U+FFFD, which the
    // text check would accept.
    if (!isValidUtf8(rawName)) return true;
    return HasUnsafeChars(QString::fromUtf8(rawName));
}

// Reads the lead byte before looking at `end`, so callers must make sure that at least one byte is
// left.
std::optional<char32_t> decodeUtf8(const char*& at, const char* end) {
    const auto lead = static_cast<unsigned char>(*at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int extra = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, code = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, code = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, code = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // The distance includes the lead byte, so a three-byte sequence (extra 2) needs at least 3;
    // this keeps at[k] within the text.
    if (end - at <= extra) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(at[k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    // Catches overlong forms the lead byte alone does not reveal: E0 80 AF decodes to 0x2F, below
    // the 0x800 minimum.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    at += extra + 1;
    return code;
}

bool isValidUtf8(const char* bytes, qsizetype size) {
    const char* const end = bytes + size;
    while (bytes != end) {
        if (static_cast<unsigned char>(*bytes) < 0x80) {
            ++bytes;  // most names are ASCII throughout
            continue;
        }
        if (!decodeUtf8(bytes, end)) return false;
    }
    return true;
}

bool MatchesPattern(const QString& name, const QString& pattern) {
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
    // Greedy matching with one backtrack point for the last star: linear for patterns such as
    // "*.swf", and never exponential.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // Lets the last star take one more character and retries from there. With "*.swf" and
            // "a.b.swf", the first dot matches but "b" is not "s", so the star grows until it
            // covers "a.b".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace vantorel::AddFolder
