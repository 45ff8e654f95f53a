#pragma once

namespace vantorel {

// What the join job keeps in the window while it runs.
struct JoinState {
    bool JoinBusy = false;
};

}  // namespace vantorel
