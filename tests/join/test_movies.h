#pragma once
// SWF inputs for the join's tests, its screenshots and its benchmark.
#include <string>

#include "swf_builder.h"

namespace vantorel::testing {

// A small movie of `frames` frames that shows an edit text with `text` in it.
fixtures::Bytes smallMovie(int frames, const std::string& text);
// About 2.5 KB a block of mixed tags: a shape, an edit text, binary data, a placement, the
// frame end and a removal. Three characters a block.
fixtures::Bytes largeMovie(int blocks);

}  // namespace vantorel::testing
