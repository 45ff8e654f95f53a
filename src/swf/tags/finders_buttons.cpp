// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/button.h"
#include "tags/finders.h"

namespace swf::finders {

// The button's own ID opens the body, hence offset 0. A character used by several records is
// referred to once per record.
void button(ByteReader& r, const ScanContext& ctx) {
    const Button b = readButton(r, ctx.code);
    ctx.out.defines.push_back({0, b.id});
    for (const ButtonRecord& record : b.records) ctx.out.refers.push_back({record.characterOffset, record.character});
}

}  // namespace swf::finders
