// SPDX-License-Identifier: GPL-3.0-or-later
// Runs GoogleTest suites of the core layer: an event loop and no display, as the core needs
// nothing more.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
