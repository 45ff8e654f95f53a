// SPDX-License-Identifier: GPL-3.0-or-later
// The combine tool's progress lines read into the share of the bar, and the bar during the
// combine showing the further of the runner's value and the tool's.
#include "join_job/combine_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantorel::Join {
namespace {

TEST(CombineProgressLines, EachLineTellsHowFarTheJoinIs) {
    const struct {
        const char* line;
        std::optional<double> part;
    } cases[] = {
        {"read 0 4", 0.0},
        {"read 1 4", 0.1},
        {"read 4 4", 0.4},
        {"joined", 0.45},
        {"written 0 1000", 0.45},
        {"written 500 1000", 0.7},
        {"written 1000 1000", 0.95},
        {"done", 1.0},
        {"done\r", 1.0},
        // Lines that tell nothing move nothing.
        {"", std::nullopt},
        {"read 5 4", std::nullopt},
        {"read 1 0", std::nullopt},
        {"read x 4", std::nullopt},
        {"read 1", std::nullopt},
        {"written 1 2 3", std::nullopt},
        {"joined 3", std::nullopt},
        {"swfcombine: note: a.swf plays at 12 frames per second", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> part = CombineProgressOf(c.line);
        ASSERT_EQ(part.has_value(), c.part.has_value()) << c.line;
        if (part) {
            EXPECT_NEAR(*part, *c.part, 1e-12) << c.line;
        }
    }
}

class RecordingBar : public ProgressDisplay {
public:
    void setCaption(const QString& caption) override { captions.push_back(caption); }
    void setValue(double value) override { values.push_back(value); }
    std::vector<QString> captions;
    std::vector<double> values;
};

TEST(CombineProgressBar, ShowsTheFurtherOfTheRunnersValueAndTheTools) {
    RecordingBar bar;
    CombineProgress shown(bar, 80, 100);
    shown.tell("read 2 4");           // the tool: 80 + 20 * 0.2
    shown.setValue(80);               // the runner's first value on a long wait: behind the tool
    shown.tell("not a progress");     // nothing
    shown.tell("written 500 1000");   // 80 + 20 * 0.7
    shown.setValue(98);               // the runner's creep, ahead of the tool
    shown.tell("written 1000 1000");  // 80 + 20 * 0.95, ahead again
    shown.tell("read 1 4");           // the tool never moves the bar back either
    shown.tell("done");
    shown.setCaption(QStringLiteral("Processing: c.swf, Please wait.. 0"));
    const std::vector<double> expected = {84, 94, 98, 99, 100};
    ASSERT_EQ(bar.values.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(bar.values[k], expected[k], 1e-9) << k;
    EXPECT_EQ(bar.captions, std::vector<QString>{QStringLiteral("Processing: c.swf, Please wait.. 0")});
}

}  // namespace
}  // namespace vantorel::Join
