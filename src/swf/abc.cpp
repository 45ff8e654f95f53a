#include "abc.h"

namespace swf {

AbcSummary summarizeAbc(std::span<const std::uint8_t>) {
    AbcSummary s;
    s.note = "not read yet";
    return s;
}

}  // namespace swf
