#include "base/tag_codes.h"
#include "code/movie_host.h"
#include "file/writer.h"
#include "join/clip_builder.h"

namespace swf {

namespace {

namespace C = TagCode;

constexpr std::uint32_t kBinaryDataReserved = 0;
// The loaded movie keeps its own frames; the clip that loads it needs only one.
constexpr std::uint16_t kHostClipFrames = 1;
// The host clip and the binary data, each bound to its class.
constexpr std::uint16_t kHostSymbols = 2;

}  // namespace

// The input whole, as binary data, and a clip whose class loads it as a movie of its own.
void ClipBuilder::carry(std::size_t i) {
    const Movie& m = parts_.movie(i);
    const std::uint16_t dataId = carriedData(i);

    const std::uint16_t clip = parts_.ids.allocate();
    ByteWriter sprite;
    sprite.u16(clip);
    sprite.u16(kHostClipFrames);
    appendTagRecord(sprite, C::ShowFrame, {});
    appendTagRecord(sprite, C::End, {});
    parts_.out.emitMade(C::DefineSprite, std::move(sprite.buffer()));

    parts_.out.emitMade(C::DoABC, movieHostCode(i));
    const MovieHostClasses classes = movieHostClasses(i);
    ByteWriter symbols;
    symbols.u16(kHostSymbols);
    symbols.u16(clip);
    symbols.cstring(classes.host);
    symbols.u16(dataId);
    symbols.cstring(classes.movie);
    parts_.out.emitMade(C::SymbolClass, std::move(symbols.buffer()));
    show(i, clip, m.frameCountFromTags());
}

// The input's file as a DefineBinaryData; returns its ID.
std::uint16_t ClipBuilder::carriedData(std::size_t i) {
    const Movie& m = parts_.movie(i);
    ByteWriter data;
    const std::uint16_t dataId = parts_.ids.allocate();
    data.u16(dataId);
    data.u32(kBinaryDataReserved);
    data.bytes(writeMovieToBytes(m.header, m.tags));
    parts_.out.emitMade(C::DefineBinaryData, std::move(data.buffer()));
    return dataId;
}

}  // namespace swf
