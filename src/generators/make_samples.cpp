// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's sample movies with its own SWF engine: small animations of moving,
// turning and colour-changing shapes, each on a stage of its own size.
// Usage: make_samples OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/byte_writer.h"
#include "base/tag_codes.h"
#include "file/movie.h"
#include "file/writer.h"
#include "tags/records.h"
#include "tags/shape_records.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Outlines are held in twips, the whole-number unit of SWF shape records, while placements and
// stage sizes are given in pixels; multiplying by this takes one to the other.
constexpr int kTwips = swf::Twips::kPerPixel;

using Rgb = swf::Rgba;  // opaque

struct Point {
    std::int32_t x, y;
};

// One edge of an outline: straight to `to`, or curved through `control` to `to`.
struct Edge {
    // `control` is read only when this is set; polygon() leaves it at zero.
    bool curved;
    Point control;
    Point to;
};

// DefineShape: one solid fill with an outline, drawn from `start` along `edges`.
Bytes defineShape(std::uint16_t id, Rgb fill, Rgb line, std::uint16_t lineWidth, Point start,
                  const std::vector<Edge>& edges) {
    // The order of writes below is the layout of the tag's body: id, bounds, fill styles, line
    // styles, index widths, then the shape records. Edges must lead back to `start`, because
    // nothing here closes the outline.
    swf::ByteWriter w;
    w.u16(id);
    // Starting from the first point rather than from zero keeps the bounds right for a shape that
    // does not touch the origin.
    std::int32_t xMin = start.x, xMax = start.x, yMin = start.y, yMax = start.y;
    auto include = [&](Point p) {
        xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    };
    // A quadratic curve stays inside the triangle of its two ends and its control point, so
    // including the control point gives bounds that surely hold the curve.
    for (const Edge& e : edges) {
        if (e.curved) include(e.control);
        include(e.to);
    }
    // The line reaches half its width beyond the outline on each side. The extra 1 makes up for
    // the integer division: a width of 5 gives 3, where 2 would be too little.
    const std::int32_t pad = lineWidth / 2 + 1;
    swf::appendRect(
        w, swf::Rect{swf::Twips(xMin - pad), swf::Twips(xMax + pad), swf::Twips(yMin - pad), swf::Twips(yMax + pad)});
    w.u8(1);     // fill styles
    w.u8(0x00);  // solid
    swf::appendRgb(w, fill);
    w.u8(1);  // line styles
    w.u16(lineWidth);
    swf::appendRgb(w, line);
    // With one style of each kind an index is 0 (none) or 1, so one bit is enough. The two index
    // values written after the style change must keep to these widths.
    w.ub(4, 1);  // fill index bits
    w.ub(4, 1);  // line index bits
    // Line style and fill style 0; a start at the origin takes no bits.
    swf::appendStyleChangeWithMove(w, 0x08 | 0x02, start.x, start.y, 0);
    w.ub(1, 1);  // fill style 1
    w.ub(1, 1);  // line style
    Point at = start;
    // Edges hold absolute points, but SWF edge records hold steps: the control point from the
    // current position, and the end of a curve from its control point. `at` therefore has to move
    // on after each edge.
    for (const Edge& e : edges) {
        if (e.curved)
            swf::appendCurvedEdge(w, e.control.x - at.x, e.control.y - at.y, e.to.x - e.control.x,
                                  e.to.y - e.control.y);
        else
            swf::appendStraightEdge(w, e.to.x - at.x, e.to.y - at.y, swf::LineForm::General);
        at = e.to;
    }
    swf::appendShapeEnd(w);
    return w.buffer();
}

// The first corner is not an edge of its own: the caller passes it as the outline's start. For
// four corners the edges lead to 1, 2, 3 and, through the remainder, back to 0. No corners give no
// edges, as the loop is not entered.
std::vector<Edge> polygon(const std::vector<Point>& corners) {
    std::vector<Edge> edges;
    for (std::size_t i = 1; i <= corners.size(); ++i) edges.push_back({false, {}, corners[i % corners.size()]});
    return edges;
}

// A bar of the given size in pixels, its corner at the origin.
std::vector<Edge> bar(int width, int height) {
    // The outline starts at {0, 0}, so defineShape() must be given that same start.
    return polygon({{0, 0}, {width * kTwips, 0}, {width * kTwips, height * kTwips}, {0, height * kTwips}});
}

// Angle 0 points right and, as y grows downwards in SWF, angles grow clockwise. Rounding to whole
// twips also makes a full turn land exactly on the point for angle 0, which closes the circle.
Point polar(double radius, double angle) {
    return {static_cast<std::int32_t>(std::lround(radius * std::cos(angle))),
            static_cast<std::int32_t>(std::lround(radius * std::sin(angle)))};
}

// A circle of eight quadratic arcs around the origin, starting at angle 0.
std::vector<Edge> circle(double radius) {
    std::vector<Edge> edges;
    const double step = std::numbers::pi / 4;
    // The tangents at the two ends of an arc meet at this distance from the centre, so
    // neighbouring arcs join without a corner. For a radius of 480 twips and arcs of 45 degrees it
    // is 480 / cos(22.5°), about 519.6.
    const double controlRadius = radius / std::cos(step / 2);
    for (int i = 0; i < 8; ++i)
        edges.push_back({true, polar(controlRadius, (i + 0.5) * step), polar(radius, (i + 1) * step)});
    return edges;
}

// Outer and inner corners take turns, beginning with an outer one straight up. Five points give
// ten corners, 36 degrees apart.
std::vector<Point> starCorners(double outer, double inner, int points) {
    std::vector<Point> corners;
    for (int i = 0; i < 2 * points; ++i)
        corners.push_back(polar(i % 2 == 0 ? outer : inner, -std::numbers::pi / 2 + i * std::numbers::pi / points));
    return corners;
}

// Where and how a placed shape stands in one frame.
struct Placement {
    double x = 0, y = 0;  // pixels
    double scale = 1;
    double turn = 0;  // radians
    // `colour` counts only when this is set; otherwise the shape keeps the colours it was defined
    // with.
    bool recolour = false;
    Rgb colour{};
};

// Scale and turn share the same four matrix terms. A quarter turn at scale 1 gives scales of 0 and
// skews of 1 and -1, which takes a point on the right to the bottom: clockwise on the screen.
swf::Matrix matrixOf(const Placement& p) {
    swf::Matrix m;
    m.hasScale = true;
    m.scaleX = m.scaleY = swf::Fixed16::nearest(p.scale * std::cos(p.turn));
    m.rotateSkew0 = swf::Fixed16::nearest(p.scale * std::sin(p.turn));
    m.rotateSkew1 = -m.rotateSkew0;
    // Compared after rounding to fixed point, so a turn too small to show there is written as no
    // rotation.
    m.hasRotate = m.rotateSkew0 != swf::Fixed16();
    m.translateX = swf::Twips::fromPixels(p.x);
    m.translateY = swf::Twips::fromPixels(p.y);
    return m;
}

// A colour transform that paints the shape in one colour, keeping its opacity.
swf::ColorTransform recolour(Rgb c) {
    swf::ColorTransform cx;
    cx.hasAlpha = cx.hasMult = cx.hasAdd = true;
    // Multipliers are in 1/256, so 256 keeps a channel and 0 clears it. Red, green and blue become
    // 0 * old + c, for the fill and the line alike, while opacity passes through unchanged.
    const std::int32_t mult[4] = {0, 0, 0, 256}, add[4] = {c.r, c.g, c.b, 0};
    std::copy(mult, mult + 4, cx.mult);
    std::copy(add, add + 4, cx.add);
    return cx;
}

// `first` must hold exactly once for a depth: it puts the character there, and later calls move
// it. The flags come to 0x06 and then 0x05, or 0x0E and 0x0D with a colour. A move without a
// colour transform keeps the last one, so a place function should recolour in every frame or in
// none.
Bytes placeObject(bool first, std::uint16_t depth, std::uint16_t id, const Placement& p) {
    swf::ByteWriter w;
    std::uint8_t flags = 0x04;  // matrix
    if (p.recolour) flags |= 0x08;
    flags |= first ? 0x02 : 0x01;  // character, or move what stands there
    w.u8(flags);
    w.u16(depth);
    if (first) w.u16(id);
    swf::appendMatrix(w, matrixOf(p));
    if (p.recolour) swf::appendColorTransform(w, recolour(p.colour));
    return w.buffer();
}

// The id must be the one its shape was defined with, since placements refer to the shape by it.
// `place` is a plain function pointer, so the lambdas given for it cannot capture anything.
struct Actor {
    std::uint16_t id;
    Bytes shape;
    // Its placement in frame f of `frames`.
    Placement (*place)(int f, int frames);
};

// The order of `actors` sets their depths: a later one is drawn in front of an earlier one.
struct Sample {
    const char* name;
    int width, height;  // pixels
    Rgb background;
    int frames;
    swf::Container container;
    std::vector<Actor> actors;
};

// Three cosine waves a third of a turn apart, each between 40 and 240, so no channel reaches black
// or full. hue(0) is (240, 90, 90), a red; hue(1/3) is (90, 240, 90), a green. Whole turns repeat.
Rgb hue(double turn) {
    auto channel = [&](double offset) {
        const double v = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * (turn + offset));
        return static_cast<std::uint8_t>(std::lround(40 + 200 * v));
    };
    return {channel(0), channel(2.0 / 3), channel(1.0 / 3)};
}

std::vector<Sample> samples() {
    std::vector<Sample> all;
    all.push_back(
        {"bouncing-ball.swf",
         320,
         240,
         {0xDD, 0xEE, 0xFF},
         12,
         swf::Container::Uncompressed,
         {{1, defineShape(1, {0xE0, 0x30, 0x30}, {0x60, 0x10, 0x10}, 40, polar(24 * kTwips, 0), circle(24 * kTwips)),
           [](int f, int frames) {
               Placement p;
               // t stays below 1, as f ends at frames - 1. The sine's absolute value makes two
               // bounces: y is 200 in frames 0 and 6, and 40 in frames 3 and 9.
               const double t = double(f) / frames;
               p.x = 40 + 240 * t;
               p.y = 200 - 160 * std::abs(std::sin(std::numbers::pi * 2 * t));
               return p;
           }}}});
    all.push_back({"turning-square.swf",
                   240,
                   240,
                   {0xFF, 0xFF, 0xF0},
                   10,
                   swf::Container::Uncompressed,
                   {{1,
                     defineShape(1, {0x30, 0x90, 0x30}, {0x10, 0x30, 0x10}, 60, {-50 * kTwips, -50 * kTwips},
                                 polygon({{-50 * kTwips, -50 * kTwips},
                                          {50 * kTwips, -50 * kTwips},
                                          {50 * kTwips, 50 * kTwips},
                                          {-50 * kTwips, 50 * kTwips}})),
                     [](int f, int frames) {
                         Placement p;
                         p.x = p.y = 120;
                         // A square looks the same after a quarter turn, so the frame after the
                         // last would match frame 0 and the loop shows no jump. The hue makes one
                         // full round for the same reason.
                         p.turn = std::numbers::pi / 2 * f / frames;
                         p.recolour = true;
                         p.colour = hue(double(f) / frames);
                         return p;
                     }}}});
    all.push_back(
        {"sliding-bars.swf",
         480,
         120,
         {0x20, 0x20, 0x30},
         16,
         swf::Container::Zlib,
         {{1, defineShape(1, {0xF0, 0xC0, 0x20}, {0xF0, 0xF0, 0xF0}, 20, {0, 0}, bar(60, 20)),
           [](int f, int frames) {
               Placement p;
               p.x = 10 + 400.0 * f / frames;
               p.y = 15;
               return p;
           }},
          {2, defineShape(2, {0x20, 0xC0, 0xF0}, {0xF0, 0xF0, 0xF0}, 20, {0, 0}, bar(90, 20)),
           [](int f, int frames) {
               Placement p;
               p.x = 380 - 360.0 * f / frames;
               p.y = 50;
               p.recolour = true;
               p.colour = hue(0.5 + 0.5 * f / frames);
               return p;
           }},
          {3, defineShape(3, {0xF0, 0x40, 0xA0}, {0xF0, 0xF0, 0xF0}, 20, {0, 0}, bar(40, 20)), [](int f, int frames) {
               Placement p;
               // One whole sine period, so the loop joins up: x is 220 in frame 0, 420 in frame 4
               // and 20 in frame 12.
               p.x = 220 + 200 * std::sin(2 * std::numbers::pi * f / frames);
               p.y = 85;
               return p;
           }}}});
    const std::vector<Point> star = starCorners(60 * kTwips, 25 * kTwips, 5);
    all.push_back({"pulsing-star.swf",
                   400,
                   300,
                   {0x10, 0x18, 0x40},
                   12,
                   swf::Container::Uncompressed,
                   {{1, defineShape(1, {0xFF, 0xE0, 0x40}, {0xFF, 0xFF, 0xFF}, 40, star.front(), polygon(star)),
                     [](int f, int frames) {
                         Placement p;
                         p.x = 200;
                         p.y = 150;
                         p.scale = 0.6 + 0.6 * std::abs(std::sin(std::numbers::pi * f / frames));
                         // A fifth of a full turn brings a five-pointed star back onto itself. The
                         // scale runs from 0.6 up to 1.2 in frame 6 and back, so size and angle
                         // both meet at the loop.
                         p.turn = 2 * std::numbers::pi * f / frames / 5;
                         p.recolour = true;
                         p.colour = hue(0.15 * std::sin(2 * std::numbers::pi * f / frames));
                         return p;
                     }}}});
    return all;
}

void writeSample(const Sample& sample, const std::filesystem::path& folder) {
    std::vector<Bytes> bodies;
    std::vector<std::uint16_t> codes;
    // Code and body are added together, so index i means the same tag in both lists.
    auto add = [&](std::uint16_t code, Bytes body) {
        codes.push_back(code);
        bodies.push_back(std::move(body));
    };
    // FileAttributes has to be the first tag from SWF 8 on, and each shape must be defined before
    // a frame places it.
    add(swf::TagCode::FileAttributes, Bytes{0, 0, 0, 0});
    add(swf::TagCode::SetBackgroundColor, Bytes{sample.background.r, sample.background.g, sample.background.b});
    for (const Actor& actor : sample.actors) add(swf::TagCode::DefineShape, actor.shape);
    for (int f = 0; f < sample.frames; ++f) {
        // Depths restart at 1 in each frame, so an actor meets the same depth every time and its
        // move finds the shape placed in frame 0.
        std::uint16_t depth = 1;
        for (const Actor& actor : sample.actors)
            add(swf::TagCode::PlaceObject2, placeObject(f == 0, depth++, actor.id, actor.place(f, sample.frames)));
        add(swf::TagCode::ShowFrame, {});
    }
    std::vector<swf::Tag> tags(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        tags[i].code = codes[i];
        tags[i].body = bodies[i];
    }
    swf::Header header;
    header.container = sample.container;
    header.version = 8;
    header.stage = {swf::Twips(0), swf::Twips(sample.width * kTwips), swf::Twips(0),
                    swf::Twips(sample.height * kTwips)};
    header.frameRate = swf::Fixed8::nearest(12);
    header.frameCount = static_cast<std::uint16_t>(sample.frames);
    swf::WriteOptions options;
    options.container = sample.container;
    options.recomputeFrameCount = true;
    const Bytes image = swf::writeMovieToBytes(header, tags, options);

    // Written beside and renamed into place, so a broken build never leaves half a sample.
    const std::filesystem::path target = folder / sample.name;
    const std::filesystem::path partial = folder / (std::string(sample.name) + ".part");
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + partial.string());
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    // Buffered bytes may fail only when the file is closed, so that result counts too. fclose()
    // stands first in the condition so that it also runs after a short write.
    if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + partial.string());
    std::filesystem::rename(partial, target);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        // The first failure throws and ends the loop; samples already renamed into place stay.
        for (const Sample& sample : samples()) writeSample(sample, folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_samples: %s\n", e.what());
        return 1;
    }
    return 0;
}
