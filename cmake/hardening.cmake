# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its own packages with (dpkg-buildflags with hardening=+all):
# position-independent executables, the strong stack protector, fortified libc calls, format
# string checks, and full RELRO with immediate binding. Not in the sanitizer and fuzz builds:
# their instrumentation checks memory itself, and fortified calls would hide errors from it.
# VANTOREL_HARDENING=OFF builds without, to measure what it costs.
option(VANTOREL_HARDENING "Build with Debian's hardening flags" ON)
if(VANTOREL_SANITIZE OR VANTOREL_FUZZ OR NOT VANTOREL_HARDENING)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# glibc checks buffer sizes only where the compiler optimises (and warns without -O), so only
# the optimised build types have it.
set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now)
