// SPDX-License-Identifier: GPL-3.0-or-later
#include "loads_report.h"

#include "json_text.h"

namespace tools {

namespace {

// Where in the chain: nothing for the input, " in FILE" for a file it loads.
std::string inFile(const swf::FileLoads& file) { return file.loadedBy.empty() ? "" : " in " + file.path; }

}  // namespace

// Goes through the files in the order given and prints for each its error, its resolved loads, its
// computed addresses and its count of files not read. An error does not end a file's turn:
// whatever its lists hold is still printed.
void printLoads(const std::vector<swf::FileLoads>& files, swf::TextOut& text) {
    bool any = false;
    for (const swf::FileLoads& file : files) {
        if (!file.error.empty()) {
            text.printf("cannot read %s (loaded by %s): %s\n", file.path.c_str(), file.loadedBy.c_str(),
                        file.error.c_str());
            any = true;
        }
        for (const swf::ResolvedLoad& r : file.loads) {
            // The path is added only where it differs from the address as written: "a.swf"
            // resolved to "lib/a.swf" ends in " as lib/a.swf".
            const std::string as = r.path == r.load.address ? "" : " as " + r.path;
            // The string inFile returns is a temporary that lives until the whole call ends, so
            // its c_str() is valid while printf reads it.
            text.printf("loads %s (%s, %s%s): %s%s\n", r.load.address.c_str(), r.load.call.c_str(),
                        r.load.where.c_str(), inFile(file).c_str(), swf::statusName(r.status), as.c_str());
            any = true;
        }
        for (const swf::ComputedLoad& c : file.computed) {
            text.printf("computed address (%s) in %s%s\n", c.call.c_str(), c.where.c_str(), inFile(file).c_str());
            any = true;
        }
        if (file.notFollowed > 0)
            text.printf("not read: %zu SWF file%s loaded by %s, past the bounds of the search\n", file.notFollowed,
                        file.notFollowed == 1 ? "" : "s", file.path.c_str());
    }
    if (!any) text.printf("loads nothing\n");
}

// The input is grouped by file but the JSON by kind, so one pass fills three lists side by side,
// and each item carries its own file name to keep the link.
std::string loadsJsonMembers(const std::vector<swf::FileLoads>& files) {
    std::string loads, computed, unread;
    // The comma goes before every item but a list's first, so an empty list stays empty and comes
    // out as [].
    auto add = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ",") + item; };
    for (const swf::FileLoads& file : files) {
        // Already quoted and escaped here, so it is inserted below as it is; a second jsonString
        // would escape its quotes.
        const std::string in = jsonString(file.path);
        if (!file.error.empty())
            add(unread, "{\"file\":" + in + ",\"loadedBy\":" + jsonString(file.loadedBy) +
                            ",\"error\":" + jsonString(file.error) + "}");
        // Unlike the printed line, path is written even when it equals the address, and "in" also
        // for the input itself, so every object has the same members.
        for (const swf::ResolvedLoad& r : file.loads)
            add(loads, "{\"address\":" + jsonString(r.load.address) + ",\"path\":" + jsonString(r.path) +
                           ",\"call\":" + jsonString(r.load.call) + ",\"where\":" + jsonString(r.load.where) +
                           ",\"in\":" + in + ",\"status\":" + jsonString(swf::statusName(r.status)) + "}");
        for (const swf::ComputedLoad& c : file.computed)
            add(computed,
                "{\"call\":" + jsonString(c.call) + ",\"where\":" + jsonString(c.where) + ",\"in\":" + in + "}");
    }
    // No enclosing braces: the caller puts these members into its own object. All three appear
    // even when empty.
    return "\"loads\":[" + loads + "],\"computed\":[" + computed + "],\"unread\":[" + unread + "]";
}

}  // namespace tools
