// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "core/error_report.h"

namespace vantorel {
namespace {

// Each test has a settings file of its own.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Points XDG_CONFIG_HOME at a fresh temporary folder, so the store's file lands where iniPath
    // looks and a test never meets values left by another one.
    void SetUp() override {
        // A fatal assertion in SetUp keeps the test body from running, so no test writes settings
        // without a folder of its own.
        ASSERT_TRUE(config_.isValid());
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_); }
    // The first Harnwick is a folder and the second the file in it; the failed-write test relies
    // on that by putting a plain file in the folder's place.
    QString iniPath() const { return config_.path() + QStringLiteral("/Harnwick/Harnwick.ini"); }

    // Deleted with the fixture object, which happens after TearDown has run.
    QTemporaryDir config_;
    QByteArray saved_;
};

TEST_F(SettingsStoreTest, AbsentKeysGiveTheDefaultAndEmptyTextsStayEmpty) {
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Text2"), QStringLiteral("/home/u/Desktop/")),
              QStringLiteral("/home/u/Desktop/"));
    // The default may be a number, but the answer is text in any case: 1 comes back as "1".
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Option"), 1), QStringLiteral("1"));

    // A stored empty text counts as present, so the default must not replace it on the next read.
    SettingsStore::put(QStringLiteral("Text2"), QString());
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Text2"), QStringLiteral("/home/u/Desktop/")), QString());
    EXPECT_FALSE(SettingsStore::get(QStringLiteral("Text2"), QStringLiteral("x")).isNull() &&
                 SettingsStore::get(QStringLiteral("Text2"), QStringLiteral("x")) == QStringLiteral("x"));
}

TEST_F(SettingsStoreTest, AValueIsOnDiskUnderTheProgramsSectionWhenPutReturns) {
    // Spaces, non-ASCII letters, a semicolon, quotes and equals signs all have to survive the INI
    // format's escaping.
    const QString text = QStringLiteral("/srv/out folder/Ünïcode; \"quoted\" = =/");
    SettingsStore::put(QStringLiteral("Text2"), text);
    // Checked first because QSettings opens a missing file without complaint and would just give
    // empty values.
    ASSERT_TRUE(QFile::exists(iniPath()));
    // Another reader (a second copy of the program) sees it at once.
    QSettings other(iniPath(), QSettings::IniFormat);
    // Callers pass the bare key; the store adds the Vantorel section itself.
    EXPECT_EQ(other.value(QStringLiteral("Vantorel/Text2")).toString(), text);
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Text2"), QString()), text);

    SettingsStore::put(QStringLiteral("Text2"), QStringLiteral("/b"));
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Text2"), QString()), QStringLiteral("/b"));
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedNotSwallowed) {
    // The configuration folder is a plain file, so the settings file cannot be created.
    QFile blocker(config_.path() + QStringLiteral("/Harnwick"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Opening for writing created the file, and closing leaves it there empty, blocking the
    // folder's name.
    blocker.close();
    EXPECT_THROW(SettingsStore::put(QStringLiteral("Option"), QStringLiteral("2")), StepFailure);
}

TEST(LeadingNumber, TakesTheLeadingWholeNumberOfAText) {
    // Digits count up to the first other character, so "2x" gives 2 and "x2" gives 0. A leading
    // space and a minus sign are accepted, and a digit outside ASCII gives 0.
    const std::vector<std::pair<const char*, int>> cases{{"1", 1}, {"2", 2},  {"2x", 2},  {"x2", 0},  {"", 0}, {"x", 0},
                                                         {"3", 3}, {" 2", 2}, {"-1", -1}, {"12", 12}, {"٢", 0}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(leadingNumber(QString::fromUtf8(text)), expected) << text;
}

}  // namespace
}  // namespace vantorel
