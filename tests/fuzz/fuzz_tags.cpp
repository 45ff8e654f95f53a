// SPDX-License-Identifier: GPL-3.0-or-later
// The tag reader with the character tables: every site found lies inside its tag and holds
// the ID it names.
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto accepted = fuzzing::readAccepted({data, size});
    if (!accepted) return 0;
    const swf::Movie& m = accepted->movie;
    for (std::size_t i = 0; i < m.tags.size(); ++i) {
        const auto& body = m.tags[i].body;
        const swf::TagSites chars = accepted->table[i];
        for (std::span<const swf::IdSite> sites : {chars.defines, chars.refers})
            for (const swf::IdSite& s : sites) {
                if (std::uint64_t(s.offset) + 2 > body.size()) fuzzing::fail("a character site outside its tag");
                if ((body[s.offset] | body[s.offset + 1] << 8) != s.id)
                    fuzzing::fail("a site that does not hold its ID");
            }
    }
    swf::findReferenceProblems(m, accepted->table);
    return 0;
}
