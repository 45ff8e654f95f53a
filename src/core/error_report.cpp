// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_report.h"

#include <new>
#include <system_error>

namespace vantorel {

// The location must end in a space, as procedureLocation builds it, because "at line " is joined
// on directly.
QString errorReportText(const QString& description, const QString& location, int step) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(step) +
           QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ") +
           QString::fromLatin1(kSupportEmail);
}

// Rethrows the failure to sort it by type, so it must not be null. bad_alloc comes first because
// it is a std::exception too and the next handler would take it.
QString describeFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        // StepFailure stores its description as UTF-8, so non-ASCII paths in it survive this
        // conversion.
        const QString what = QString::fromUtf8(e.what());
        return what.isEmpty() ? QStringLiteral("Unexpected error") : what;
    } catch (...) {
        return QStringLiteral("Unexpected error");
    }
}

// lastStep_ is set before a step's body runs, so it names the step that threw.
void Trap::report(std::exception_ptr failure) {
    dialogs_.showMessage(owner_, QString::fromLatin1(kErrorReportTitle),
                         errorReportText(describeFailure(failure), location_, lastStep_), MessageIcon::Warning,
                         MessageButtons::Ok);
}

QString procedureLocation(const QString& unit, const QString& procedure, const QString& prefix) {
    return QStringLiteral("in ") + prefix + u'.' + unit + u'.' + procedure + u' ';
}

}  // namespace vantorel
