// SPDX-License-Identifier: GPL-3.0-or-later
// Registers the bundle that carries swfcombine and swfdump (tools_data.S includes it whole) as
// the program loads, so that ":/CUSTOM/101" and ":/CUSTOM/102" can be read from the start, and
// takes it back as the program ends, so that nothing of the registration outlives it.
#include <QResource>

extern "C" const unsigned char vantorel_embedded_tools_rcc[];

namespace {

struct Registration {
    Registration() { QResource::registerResource(vantorel_embedded_tools_rcc); }
    ~Registration() { QResource::unregisterResource(vantorel_embedded_tools_rcc); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};

const Registration registration;

}  // namespace
