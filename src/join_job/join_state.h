// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantorel {

// What the join job keeps in the window while it runs.
struct JoinState {
    bool JoinBusy = false;
    // The private working folder of the running job; empty when no job has one.
    QString workFolder;
};

}  // namespace vantorel
