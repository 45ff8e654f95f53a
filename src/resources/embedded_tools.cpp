// SPDX-License-Identifier: GPL-3.0-or-later
// Registers the bundle that carries swfcombine and swfdump (tools_data.S includes it whole) as
// the program loads, so that ":/CUSTOM/101" and ":/CUSTOM/102" can be read from the start.
#include <QResource>

extern "C" const unsigned char vantorel_embedded_tools_rcc[];

namespace {
[[maybe_unused]] const bool registered = QResource::registerResource(vantorel_embedded_tools_rcc);
}  // namespace
