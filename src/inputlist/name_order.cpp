// SPDX-License-Identifier: GPL-3.0-or-later
#include "name_order.h"

#include <QChar>
#include <algorithm>
#include <cstring>

#include "name_rules.h"

namespace vantorel::AddFolder {
namespace {

// Where a byte that is not part of UTF-8 stands: a low surrogate, which strict decoding never
// gives, so it cannot be mistaken for a character a name really holds.
constexpr char32_t escapedByte(unsigned char byte) { return 0xDC00 + byte; }

// The next code point of UTF-8 text, strictly decoded; a byte that does not start a valid
// sequence stands for itself.
char32_t nextCodePoint(const char*& at, const char* end) {
    if (static_cast<unsigned char>(*at) < 0x80)
        return static_cast<unsigned char>(*at++);  // the common case, kept inline
    if (const std::optional<char32_t> code = decodeUtf8(at, end)) return *code;
    return escapedByte(static_cast<unsigned char>(*at++));
}

// The next code point of UTF-16 text; a lone surrogate stands for itself.
char32_t nextCodePoint(const char16_t*& at, const char16_t* end) {
    const char16_t unit = *at++;
    if (QChar::isHighSurrogate(unit) && at != end && QChar::isLowSurrogate(*at))
        return QChar::surrogateToUcs4(unit, *at++);
    return unit;
}

// Whether a unit can only continue a character begun before it: a UTF-8 continuation byte, the
// low half of a surrogate pair. Any other unit starts a character wherever it stands.
bool mayContinue(char unit) { return (static_cast<unsigned char>(unit) & 0xC0) == 0x80; }
bool mayContinue(char16_t unit) { return QChar::isLowSurrogate(unit); }

char32_t folded(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

template <typename Unit>
bool isDigit(Unit unit) {
    return unit >= '0' && unit <= '9';
}

// Compares the numbers that start at `a` and `b` by value, whatever their leading zeros, and
// moves both past their digits.
template <typename Unit>
int compareNumbers(const Unit*& a, const Unit* aEnd, const Unit*& b, const Unit* bEnd) {
    while (a != aEnd && *a == '0') ++a;
    while (b != bEnd && *b == '0') ++b;
    const Unit* aDigits = a;
    const Unit* bDigits = b;
    while (a != aEnd && isDigit(*a)) ++a;
    while (b != bEnd && isDigit(*b)) ++b;
    // Without leading zeros, the longer number is the larger; numbers of one length compare
    // digit by digit, however many digits they have.
    if (a - aDigits != b - bDigits) return a - aDigits < b - bDigits ? -1 : 1;
    for (; aDigits != a; ++aDigits, ++bDigits)
        if (*aDigits != *bDigits) return *aDigits < *bDigits ? -1 : 1;
    return 0;
}

// The order as people read names: case folded, numbers by value. Names that differ only in case,
// in a number's leading zeros or in characters that fold alike give 0 here.
template <typename Unit>
int compareAsRead(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd) {
    while (a != aEnd && b != bEnd) {
        if (isDigit(*a) && isDigit(*b)) {
            if (const int byValue = compareNumbers(a, aEnd, b, bEnd)) return byValue;
            continue;
        }
        // A digit against any other character: no other character folds to a digit, so the
        // number's place is the digit's, the same for every number.
        const char32_t ca = folded(nextCodePoint(a, aEnd));
        const char32_t cb = folded(nextCodePoint(b, bEnd));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return int(a != aEnd) - int(b != bEnd);  // a name that is the start of another comes first
}

// Where reading both names may start, the same in both and with the same units before it: their
// first difference, moved back to the start of the character and of the number it falls in. Names
// of one folder often share a long start ("movie-0001", "movie-0002"), which then costs no folding.
template <typename Unit>
qsizetype commonStart(const Unit* a, qsizetype aSize, const Unit* b, qsizetype bSize) {
    const qsizetype shorter = std::min(aSize, bSize);
    qsizetype at = std::mismatch(a, a + shorter, b).first - a;
    while (at > 0 && ((at < aSize && mayContinue(a[at])) || (at < bSize && mayContinue(b[at])))) --at;
    while (at > 0 && isDigit(a[at - 1])) --at;
    return at;
}

template <typename Unit>
int compareWholeNamesAsRead(const Unit* a, qsizetype aSize, const Unit* b, qsizetype bSize) {
    const qsizetype start = commonStart(a, aSize, b, bSize);
    return compareAsRead(a + start, a + aSize, b + start, b + bSize);
}

int compareCodePoints(const char16_t* a, const char16_t* aEnd, const char16_t* b, const char16_t* bEnd) {
    while (a != aEnd && b != bEnd) {
        const char32_t ca = nextCodePoint(a, aEnd);
        const char32_t cb = nextCodePoint(b, bEnd);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return int(a != aEnd) - int(b != bEnd);
}

int compareBytes(QByteArrayView a, QByteArrayView b) {
    const qsizetype common = std::min(a.size(), b.size());
    if (common > 0)
        if (const int byBytes = std::memcmp(a.data(), b.data(), std::size_t(common))) return byBytes < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

int compareNames(QStringView a, QStringView b) {
    if (const int asRead = compareWholeNamesAsRead(a.utf16(), a.size(), b.utf16(), b.size())) return asRead;
    // Code point order is the order of the names' UTF-8 bytes.
    return compareCodePoints(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

int compareNames(QByteArrayView a, QByteArrayView b) {
    if (const int asRead = compareWholeNamesAsRead(a.data(), a.size(), b.data(), b.size())) return asRead;
    return compareBytes(a, b);
}

}  // namespace vantorel::AddFolder
