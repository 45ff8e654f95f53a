// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of the add-folder and drop tests: scans walk a tree the test builds itself.
#include <filesystem>

#include "input_list_fixture.h"
#include "scan_tree.h"

namespace vantorel::testing {

// A window whose folder scans walk a tree the test builds in its scratch folder.
class ScannedTreeForm : public InputListForm {
protected:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(tree.path({}).toStdString()), ignored);
        InputListForm::TearDown();
    }

    QStringList relativeItems() { return relativeToTree(items(), tree); }

    ScanTree tree{scratchFolder() + QStringLiteral("/t")};
};

}  // namespace vantorel::testing
