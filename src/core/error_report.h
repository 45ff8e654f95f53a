// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

#include "dialogs.h"

namespace vantorel {

// Where users are asked to send a screenshot of an error report.
inline constexpr char kSupportEmail[] = "support@harnwick.com";
inline constexpr char kErrorReportTitle[] = "Application Error";

// A step that cannot do its job throws this with a short, readable description.
class StepFailure : public std::runtime_error {
public:
    explicit StepFailure(const QString& description) : std::runtime_error(description.toStdString()) {}
};

// The text of the error report: description, CR LF, location, "at line ", step, CR CR, request.
QString errorReportText(const QString& description, const QString& location, int step);

// The description shown for whatever a step threw.
QString describeFailure(std::exception_ptr failure);

// The error trap of one procedure. Each numbered step runs under it; a step that throws is
// reported in the "Application Error" box and the procedure goes on with its next step.
class Trap {
public:
    Trap(Dialogs& dialogs, QString location, QWidget* owner = nullptr)
        : dialogs_(dialogs), location_(std::move(location)), owner_(owner) {}

    // An ordinary step.
    template <class Body>
    void step(int number, Body&& body) {
        lastStep_ = number;
        try {
            body();
        } catch (...) {
            report(std::current_exception());
        }
    }

    // The test of a conditional that guards steps: a failing test counts as passed, so the
    // guarded steps run.
    template <class Condition>
    bool test(int number, Condition&& condition) {
        return evaluate(number, condition, true);
    }

    // A test whose only consequence is leaving the procedure: a failing test does not leave.
    template <class Condition>
    bool leaveIf(int number, Condition&& condition) {
        return evaluate(number, condition, false);
    }

    int lastStep() const { return lastStep_; }
    const QString& location() const { return location_; }
    Dialogs& dialogs() { return dialogs_; }

private:
    template <class Condition>
    bool evaluate(int number, Condition& condition, bool resultOnFailure) {
        lastStep_ = number;
        try {
            return static_cast<bool>(condition());
        } catch (...) {
            report(std::current_exception());
            return resultOnFailure;
        }
    }

    void report(std::exception_ptr failure);

    Dialogs& dialogs_;
    QString location_;
    QWidget* owner_;
    int lastStep_ = 100;
};

// "in <prefix>.<unit>.<procedure> ", the location a trapped procedure reports.
QString procedureLocation(const QString& unit, const QString& procedure,
                          const QString& prefix = QStringLiteral("Quobrix2021/08/31"));

}  // namespace vantorel
