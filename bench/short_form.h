// SPDX-License-Identifier: GPL-3.0-or-later
// BENCH_SHORT=1 asks a benchmark for its short form: small inputs and one run, enough to prove
// that it still runs end to end and prints every row (bench/short_forms.sh runs it in the test
// command). Its figures mean nothing. Unset, empty or 0: the full form.
#pragma once

#include <cstdlib>
#include <cstring>

namespace bench {

inline bool shortForm() {
    const char* value = std::getenv("BENCH_SHORT");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace bench
