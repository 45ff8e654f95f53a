// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/error_report.h"

#include <gtest/gtest.h>

#include "fake_dialogs.h"

namespace vantorel {
namespace {

using testing::FakeDialogs;

// The expected text is spelled out here in full, line ends included. Other tests build their
// expectation with errorReportText itself, so a change of wording shows up in this one.
TEST(ErrorReport, TextJoinsDescriptionLocationStepAndRequest) {
    EXPECT_EQ(errorReportText(QStringLiteral("File not found"),
                              QStringLiteral("in Quobrix2021/08/31.Form1.PushButton11_Click "), 130),
              QStringLiteral("File not found\r\nin Quobrix2021/08/31.Form1.PushButton11_Click at line 130\r\r"
                             "Please email screenshot of this message to ") +
                  QString::fromLatin1(kSupportEmail));
}

// Without a third argument the standard prefix is used; a third argument replaces it. The result
// ends in the space that the report text relies on.
TEST(ErrorReport, LocationsFollowThePrefixUnitProcedureForm) {
    EXPECT_EQ(procedureLocation(QStringLiteral("Form1"), QStringLiteral("Form_Load")),
              QStringLiteral("in Quobrix2021/08/31.Form1.Form_Load "));
    EXPECT_EQ(procedureLocation(QStringLiteral("AddFolder"), QStringLiteral("GetSubDirectories2016"),
                                QStringLiteral("BrisolmTitle2021/08/31")),
              QStringLiteral("in BrisolmTitle2021/08/31.AddFolder.GetSubDirectories2016 "));
}

// Steps 100 and 104 throw and are reported, while 102 and 106 still run, so ran holds 102 and 106
// and two reports are shown.
TEST(ErrorTrap, ReportsEachFailureWithItsStepAndGoesOn) {
    FakeDialogs dialogs;
    Trap trap(dialogs, QStringLiteral("in P.U.Proc "));
    std::vector<int> ran;
    trap.step(100, [&] { throw StepFailure(QStringLiteral("first")); });
    trap.step(102, [&] { ran.push_back(102); });
    // Standard exceptions are caught as well, with their what() text as the description.
    trap.step(104, [&] { throw std::runtime_error("second"); });
    trap.step(106, [&] { ran.push_back(106); });

    EXPECT_EQ(ran, (std::vector<int>{102, 106}));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, errorReportText(QStringLiteral("first"), QStringLiteral("in P.U.Proc "), 100));
    EXPECT_EQ(dialogs.messages[1].text, errorReportText(QStringLiteral("second"), QStringLiteral("in P.U.Proc "), 104));
    for (const auto& shown : dialogs.messages) {
        EXPECT_EQ(shown.title, QStringLiteral("Application Error"));
        EXPECT_EQ(shown.icon, MessageIcon::Warning);
        EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    }
}

// A condition that throws has no answer, so the trap supplies the one that keeps the procedure
// going: test() gives true and the guarded code runs, leaveIf() gives false and the procedure is
// not left.
TEST(ErrorTrap, AFailingTestRunsWhatItGuardsButNeverLeaves) {
    struct Case {
        const char* name;
        bool leaving;
        bool expected;
    };
    for (const Case& c : {Case{"guarding test", false, true}, Case{"leaving test", true, false}}) {
        FakeDialogs dialogs;
        Trap trap(dialogs, QStringLiteral("in P.U.Proc "));
        // The return type must be written out: a lambda that only throws would be deduced as void.
        auto failing = []() -> bool { throw StepFailure(QStringLiteral("Type mismatch")); };
        const bool result = c.leaving ? trap.leaveIf(110, failing) : trap.test(110, failing);
        EXPECT_EQ(result, c.expected) << c.name;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("at line 110"))) << c.name;
    }
}

// The inner trap catches its own failure, so step 120 ends normally for the outer one. That is why
// there is a single report, with the inner location and step 100.
TEST(ErrorTrap, NestedTrapsReportWithTheirOwnLocationAndTheCallerGoesOn) {
    FakeDialogs dialogs;
    Trap outer(dialogs, QStringLiteral("in Outer "));
    bool callerWentOn = false;
    outer.step(120, [&] {
        Trap inner(dialogs, QStringLiteral("in Inner "));
        inner.step(100, [] { throw StepFailure(QStringLiteral("inside")); });
    });
    outer.step(122, [&] { callerWentOn = true; });
    EXPECT_TRUE(callerWentOn);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("\r\nin Inner at line 100\r\r")));
}

}  // namespace
}  // namespace vantorel
