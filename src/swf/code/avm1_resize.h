// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing strings of AVM1 code by strings of another length. Branch offsets and the sizes of
// the blocks that functions, with and try statements own count bytes, so every one of them that
// spans a changed record is worked out again from where its target now lies. Internal to the
// engine.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

// Gives the string that replaces `text`, or nullopt to keep it.
using Avm1StringReplacement = std::function<std::optional<std::string>(std::string_view text)>;

// The code with the strings of its ConstantPool entries, its pushed strings and its SetTarget
// targets replaced, in nested blocks too. nullopt when nothing changed, or when the code cannot be
// rewritten safely: a record that cannot be walked, a branch into the middle of a record, an
// offset or a size that no longer fits its field, a replacement holding a zero byte.
std::optional<std::vector<std::uint8_t>> withAvm1StringsReplaced(std::span<const std::uint8_t> code,
                                                                 const Avm1StringReplacement& replace);

// A DefineFunction2 record's new payload, of the same fields (its code size is worked out
// again), and code to run first in its body.
struct Avm1FunctionStart {
    std::vector<std::uint8_t> payload;
    std::vector<std::uint8_t> prologue;
};
// Gives the new start of a DefineFunction2 of this payload, or nullopt to keep it.
using Avm1FunctionRewrite = std::function<std::optional<Avm1FunctionStart>(std::span<const std::uint8_t> payload)>;

// The code with DefineFunction2 records rewritten, in nested blocks too; nullopt as above.
std::optional<std::vector<std::uint8_t>> withAvm1FunctionsStarted(std::span<const std::uint8_t> code,
                                                                  const Avm1FunctionRewrite& rewrite);

}  // namespace swf
