// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantorel {

// Where a long wait shows how it goes: a caption and a value from 0 up. Kept apart from any
// widget so that the command runner can report to the window's bar without knowing it.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setValue(double value) = 0;
};

}  // namespace vantorel
