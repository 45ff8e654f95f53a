// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands a web address or a folder to the desktop's opener, xdg-open, and hears whether it could
// be opened. Qt's own opener starts xdg-open detached and never learns that no program was found,
// or that the browser it ran refused to start; here xdg-open is the program's child, and its exit
// status is heard while the opening is under way.
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

namespace vantorel {

// Called once, later, on the thread that asked: with an empty text when the address was opened,
// or with why it could not be, for a person.
using OpenOutcome = std::function<void(const QString& failure)>;

// How long xdg-open's exit status is heard. A desktop with an opener of its own takes the
// address and xdg-open ends at once; without one, xdg-open runs the browser itself and ends when
// the browser does, which may be hours later and says nothing about the opening. A browser that
// cannot start ends within moments, so xdg-open still running after this long means it opened.
inline constexpr std::chrono::seconds kOpeningTime{10};

// Runs `xdg-open URL` (the path itself for a local file) without waiting for it: outcome hears an
// end with status 0 as opened, any other end within openingTime as a failure, and xdg-open still
// running after openingTime as opened; a later end is not heard. xdg-open runs in a session of its
// own and is never ended by the program, so a browser it started outlives it. Where xdg-open
// cannot be started at all, Qt's own opener is tried and its answer taken. outcome may be empty.
void openOnDesktop(const QUrl& url, OpenOutcome outcome, std::chrono::milliseconds openingTime = kOpeningTime);

}  // namespace vantorel
