#pragma once

namespace vantorel {

// What the input list keeps between its handlers (the in-list drag).
struct InputListState {};

}  // namespace vantorel
