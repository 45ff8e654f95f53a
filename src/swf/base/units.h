// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The units a file counts in, each a value type that holds the integer the file stores: twips for
// lengths, 8.8 fixed point for the frame rate, 16.16 fixed point for a matrix's scales and turns.
// Their conversions to and from ordinary numbers live here only. A number becomes the nearest
// step, halves away from zero (std::lround), and the step is stored as the field's own integer
// type takes it; a step becomes a number by one exact division, as every reader has shown it.
#include <cmath>
#include <compare>
#include <cstdint>

namespace swf {

// A length in twips, 20 to the pixel: every coordinate a file holds, stage and matrices among them.
class Twips {
public:
    static constexpr int kPerPixel = 20;

    constexpr Twips() = default;
    constexpr explicit Twips(std::int32_t count) : count_(count) {}
    // The twip nearest a length worked out in twips, such as a scaled corner.
    static Twips nearest(double twips) { return Twips(std::int32_t(std::lround(twips))); }
    // As the user gives a stage's size: 12.34 pixels is 246.8 twips, so 247.
    static Twips fromPixels(double pixels) { return nearest(pixels * kPerPixel); }

    constexpr std::int32_t count() const { return count_; }
    constexpr double pixels() const { return count_ / double(kPerPixel); }

    constexpr Twips operator+(Twips o) const { return Twips(count_ + o.count_); }
    constexpr Twips operator-(Twips o) const { return Twips(count_ - o.count_); }
    constexpr Twips operator-() const { return Twips(-count_); }
    constexpr auto operator<=>(const Twips&) const = default;

private:
    std::int32_t count_ = 0;
};

// 8.8 fixed point, 256 steps to the unit, unsigned: a file's frame rate (12.5 is 0x0C80).
class Fixed8 {
public:
    static constexpr int kSteps = 256;

    constexpr Fixed8() = default;
    static constexpr Fixed8 fromRaw(std::uint16_t raw) { return Fixed8(raw); }
    // 29.97 is 7672.32 steps, so 7672 (29.96875 read back).
    static Fixed8 nearest(double value) { return Fixed8(std::uint16_t(std::lround(value * kSteps))); }

    constexpr std::uint16_t raw() const { return raw_; }
    constexpr double value() const { return raw_ / double(kSteps); }

    constexpr auto operator<=>(const Fixed8&) const = default;

private:
    constexpr explicit Fixed8(std::uint16_t raw) : raw_(raw) {}
    std::uint16_t raw_ = 0;
};

// 16.16 fixed point, 65536 steps to the unit, signed: a matrix's scales and rotate-skews.
class Fixed16 {
public:
    static constexpr std::int32_t kSteps = 65536;

    constexpr Fixed16() = default;
    static constexpr Fixed16 fromRaw(std::int32_t raw) { return Fixed16(raw); }
    static constexpr Fixed16 one() { return Fixed16(kSteps); }
    static Fixed16 nearest(double value) { return Fixed16(std::int32_t(std::lround(value * kSteps))); }

    constexpr std::int32_t raw() const { return raw_; }
    constexpr double value() const { return raw_ / double(kSteps); }

    constexpr Fixed16 operator-() const { return Fixed16(-raw_); }
    constexpr auto operator<=>(const Fixed16&) const = default;

private:
    constexpr explicit Fixed16(std::int32_t raw) : raw_(raw) {}
    std::int32_t raw_ = 0;
};

}  // namespace swf
