// SPDX-License-Identifier: GPL-3.0-or-later
// The units' conversions both ways: a number the user gives becomes the step the file stores, and
// the stored step reads back as the number the dump prints.
#include "base/units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A stage size as -X / -Y take it and as swfdump prints it (%g).
TEST(Units, TwipsFromPixelsAndBack) {
    struct Case {
        const char* name;
        double pixels;
        std::int32_t twips;
        const char* shown;
    };
    const Case cases[] = {
        {"whole pixels", 320, 6400, "320"},
        {"a twentieth", 0.05, 1, "0.05"},
        {"between twips: the nearest", 12.34, 247, "12.35"},
        {"half a twip rounds away from zero", 0.025, 1, "0.05"},
        {"half a twip below zero rounds away from zero", -0.025, -1, "-0.05"},
        {"a negative origin", -0.8, -16, "-0.8"},
        {"the largest -X", 6553, 131060, "6553"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const swf::Twips t = swf::Twips::fromPixels(c.pixels);
        EXPECT_EQ(t.count(), c.twips);
        EXPECT_EQ(printed("%g", swf::Twips(c.twips).pixels()), c.shown);
    }
}

TEST(Units, TwipsAtTheEndsOfTheirRange) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(swf::Twips(kMost).pixels(), 107374182.35);
    EXPECT_EQ(swf::Twips(kLeast).pixels(), -107374182.4);
    EXPECT_EQ(swf::Twips::nearest(double(kMost)).count(), kMost);
    EXPECT_EQ(swf::Twips::nearest(double(kLeast)).count(), kLeast);
    EXPECT_EQ(swf::Twips::nearest(-2.5).count(), -3);
    // Lengths work out in twips, as a stage's width from its corners does.
    const swf::Twips from(-70000), to(70000);
    EXPECT_EQ((to - from).count(), 140000);
    EXPECT_EQ((from + to).count(), 0);
    EXPECT_EQ((-from).count(), 70000);
    EXPECT_LT(from, to);
    EXPECT_EQ(swf::Twips(), swf::Twips(0));
}

// A frame rate as -r takes it and as swfdump prints it (%.2f), its 8.8 step between.
TEST(Units, FrameRatesToTheirStepAndBack) {
    struct Case {
        const char* name;
        double given;
        std::uint16_t raw;
        double read;
        const char* shown;
    };
    const Case cases[] = {
        {"a whole rate", 24, 0x1800, 24, "24.00"},
        {"a half", 12.5, 0x0C80, 12.5, "12.50"},
        {"NTSC video: the nearest step, below", 29.97, 7672, 29.96875, "29.97"},
        {"the slowest -r", 0.01, 3, 0.01171875, "0.01"},
        {"the fastest -r", 255.99, 65533, 255.98828125, "255.99"},
        {"half a step rounds up", 1.0 / 512, 1, 0.00390625, "0.00"},
        {"no rate", 0, 0, 0, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const swf::Fixed8 rate = swf::Fixed8::nearest(c.given);
        EXPECT_EQ(rate.raw(), c.raw);
        EXPECT_EQ(swf::Fixed8::fromRaw(c.raw).value(), c.read);
        EXPECT_EQ(printed("%.2f", rate.value()), c.shown);
    }
    EXPECT_EQ(swf::Fixed8::fromRaw(0xFFFF).value(), 255.99609375);
    EXPECT_LT(swf::Fixed8::fromRaw(0x0C80), swf::Fixed8::fromRaw(0x1800));
    EXPECT_EQ(swf::Fixed8(), swf::Fixed8::fromRaw(0));
}

// A matrix's scales and turns, worked out as numbers and stored as 16.16 steps.
TEST(Units, MatrixScalesToTheirStepAndBack) {
    struct Case {
        const char* name;
        double given;
        std::int32_t raw;
        double read;
    };
    const Case cases[] = {
        {"one", 1, 65536, 1},
        {"a half, shrunk", 0.5, 32768, 0.5},
        {"below zero, a mirror", -0.5, -32768, -0.5},
        {"between steps: the nearest", 0.70710678, 46341, 46341 / 65536.0},
        {"half a step below zero rounds away from zero", -1.0 / 131072, -1, -1 / 65536.0},
        {"the largest", 32767.99998474121, std::numeric_limits<std::int32_t>::max(), 32767.99998474121},
        {"the least", -32768, std::numeric_limits<std::int32_t>::min(), -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(swf::Fixed16::nearest(c.given).raw(), c.raw);
        EXPECT_EQ(swf::Fixed16::fromRaw(c.raw).value(), c.read);
    }
    EXPECT_EQ(swf::Fixed16::one(), swf::Fixed16::fromRaw(1 << 16));
    EXPECT_EQ((-swf::Fixed16::fromRaw(46341)).raw(), -46341);
}

}  // namespace
