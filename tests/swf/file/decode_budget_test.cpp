// SPDX-License-Identifier: GPL-3.0-or-later
// The budget that decodes running at once share: the earliest unfinished file always gets the
// room it needs, later ones give theirs back to it, and files no longer needed stop. None of these
// waits on a clock: each wait ends on the event it waits for.
#include "file/decode_budget.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using swf::DecodeBudget;
using swf::DecodeClaim;
using swf::DecodeYielded;

TEST(DecodeBudget, TheEarliestFileGetsTheRoomALaterOneHolds) {
    DecodeBudget budget(100, 2);
    std::uint64_t earliestHeld = 0;
    std::thread earliest;
    {
        DecodeClaim later(budget, 1);
        later.reserve(100);
        earliest = std::thread([&] {
            DecodeClaim first(budget, 0);
            first.reserve(60);  // waits until the later claim is given back
            earliestHeld = budget.claimed();
        });
        // More than the budget holds: it waits, until the earliest file asks for the room back.
        EXPECT_THROW(later.reserve(101), DecodeYielded);
    }
    earliest.join();
    EXPECT_EQ(earliestHeld, 60u) << "the later claim was given back before the earliest took its room";
    EXPECT_EQ(budget.claimed(), 0u);
    // The later file's turn comes once the earliest has finished.
    budget.finished(0);
    EXPECT_TRUE(budget.waitForTurn(1));
}

TEST(DecodeBudget, ClaimsWithinTheBudgetHoldTogetherAndAreGivenBackWhole) {
    DecodeBudget budget(100, 3);
    {
        DecodeClaim a(budget, 0), b(budget, 1), c(budget, 2);
        a.reserve(30);
        b.reserve(30);
        c.reserve(40);
        a.reserve(20);  // never smaller than before
        EXPECT_EQ(a.held(), 30u);
        EXPECT_EQ(budget.claimed(), 100u);
    }
    EXPECT_EQ(budget.claimed(), 0u);
}

TEST(DecodeBudget, TheEarliestFileAloneMayHoldMoreThanTheBudget) {
    // A decoder's dictionary beside the image can take a file past one limit: alone, it proceeds.
    DecodeBudget budget(100, 2);
    DecodeClaim only(budget, 0);
    only.reserve(250);
    EXPECT_EQ(budget.claimed(), 250u);
}

TEST(DecodeBudget, FilesAfterAFailedOneStopAndTheirTurnNeverComes) {
    DecodeBudget budget(100, 3);
    DecodeClaim later(budget, 2);
    later.reserve(10);
    budget.stopAfter(0);
    EXPECT_THROW(later.reserve(20), DecodeYielded);
    EXPECT_FALSE(budget.waitForTurn(2));
    budget.finished(0);
    EXPECT_FALSE(budget.waitForTurn(1));
}

}  // namespace
