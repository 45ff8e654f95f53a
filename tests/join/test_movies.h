#pragma once
// SWF inputs for the join's tests, its screenshots and its benchmark.
#include <string>

#include "swf_builder.h"

namespace vantorel::testing {

// A small movie of `frames` frames that shows an edit text with `text` in it.
fixtures::Bytes smallMovie(int frames, const std::string& text);
// A block of mixed tags per frame: a shape, an edit text, binary data of payloadSize bytes, a
// placement, the frame end and a removal; about 2.5 KB a block with the default payload.
// Three characters a block (a joined file holds at most 65535).
fixtures::Bytes largeMovie(int blocks, int payloadSize = 2400);

}  // namespace vantorel::testing
