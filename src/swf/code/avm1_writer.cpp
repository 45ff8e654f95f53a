#include "code/avm1_writer.h"

#include <utility>

namespace swf::avm1 {

CodeWriter& CodeWriter::action(Action a) {
    w_.u8(a);
    return *this;
}

CodeWriter& CodeWriter::record(Action a, std::span<const std::uint8_t> payload) {
    w_.u8(a);
    w_.u16(std::uint16_t(payload.size()));
    w_.bytes(payload);
    return *this;
}

CodeWriter& CodeWriter::pushStrings(std::initializer_list<std::string_view> strings) {
    ByteWriter values;
    for (std::string_view s : strings) {
        values.u8(PushString);
        values.cstring(s);
    }
    return record(Push, values.buffer());
}

CodeWriter& CodeWriter::pushBoolean(bool value) {
    const std::uint8_t values[] = {PushBoolean, std::uint8_t(value ? 1 : 0)};
    return record(Push, values);
}

std::vector<std::uint8_t> CodeWriter::end() {
    w_.u8(End);
    return std::move(w_.buffer());
}

}  // namespace swf::avm1
