// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace vantorel {

// The application icon in every size a window or a task bar asks for.
QIcon applicationIcon();

}  // namespace vantorel
