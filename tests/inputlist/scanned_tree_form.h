// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of the add-folder and drop tests: scans walk a tree the test builds itself.
#include <filesystem>
#include <functional>

#include "input_list_fixture.h"
#include "scan_tree.h"

namespace vantorel::testing {

// A window whose folder scans walk a tree the test builds in its scratch folder, sub-folders
// in name order, so that what a scan appends does not depend on the file system's order.
class ScannedTreeForm : public InputListForm {
protected:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(tree.path({}).toStdString()), ignored);
        InputListForm::TearDown();
    }

    // The next scans list sub-folders in name order, then let `more` steer them further.
    void scanInNameOrder(const std::function<void(AddFolder::ScanSession&)>& more = {}) {
        window().services().prepareScan = [more](AddFolder::ScanSession& session) {
            session.lister = [](const QString& folder) { return sortedListing(folder, false); };
            if (more) more(session);
        };
    }
    QStringList relativeItems() { return relativeToTree(items(), tree); }

    ScanTree tree{scratchFolder() + QStringLiteral("/t")};
};

}  // namespace vantorel::testing
