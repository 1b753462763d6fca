// Every nesting of the product goes through lang::DepthGuard, so that each
// refusal names its limit, and each limit is declared once: what counts a
// depth by hand beside it is found, or listed with why.

#include "tests/lang/DepthScan.h"
#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
std::string listOfTheTree()
{
    std::ifstream in (QV_DEPTH_GUARDS_LIST, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

std::vector<std::string> shown (const std::vector<qvtest::DepthFinding>& findings)
{
    std::vector<std::string> lines;
    for (const auto& f : findings)
        lines.push_back (f.shown);
    return lines;
}
} // namespace

TEST (DepthGuards, TheTreeCountsEveryNestingThroughTheGuardOrListsWhy)
{
    const auto found = qvtest::depthsByHandIn (QV_SOURCE_ROOT);
    const auto left = qvtest::unlisted (found, listOfTheTree());
    std::string listedAs;
    for (const auto& f : found)
        if (std::find (left.begin(), left.end(), f.shown) != left.end())
            listedAs += f.file + " " + f.key + ": <why>\n";
    EXPECT_TRUE (left.empty()) << "count the level with lang::DepthGuard (or DepthGuard::refusal for a walk that goes on, "
                                  "keeping its text), declare each limit once, or list the place in tests/lang/depth-guards-listed.txt "
                                  "with why:\n"
                               << qvtest::joinFindings (left) << "(listed as:\n"
                               << listedAs << ")";
}

TEST (DepthGuards, TheFixtureIsFoundAtEachOffenceAndNowhereElse)
{
    // Tree.h copies a limit's name and declares a second limit of it; Tree.cpp
    // leaves a branch out silently, splits to a bare number and drops a
    // refusal's text, beside a walk that keeps it, a guard (by a helper that
    // answers one), a bit depth, a comparison with 0, a comment and a
    // message. lang/ and tests/ are not read.
    const std::vector<std::string> expected {
        "tools/demo/Tree.cpp:8:     if (depth > maxTreeDepth)",
        "tools/demo/Tree.cpp:11:         walk (kid, depth + 1);",
        "tools/demo/Tree.cpp:17:     if (depth <= 12)",
        "tools/demo/Tree.cpp:19:         split (curve.firstHalf(), out, depth + 1);",
        "tools/demo/Tree.cpp:20:         split (curve.secondHalf(), out, depth + 1);",
        "tools/demo/Tree.cpp:30:         if (item.isComposite() && ! lang::DepthGuard::refusal (depth, maxTreeDepth, \"composites nested\"))",
        "tools/demo/Tree.h:7: constexpr lang::Limit<int> maxTreeDepth { \"maxTreeDepth\", 32 };",
        "tools/demo/Tree.h:10: constexpr lang::Limit<int> openNodesAtMost { maxTreeDepth.name, maxTreeDepth + 1 };",
        "tools/demo/Tree.h:13: constexpr lang::Limit<int> maxBranchNesting { \"maxTreeDepth\", 8 };",
    };
    const auto found = qvtest::depthsByHandIn (QV_DEPTH_GUARDS_FIXTURE);
    EXPECT_EQ (shown (found), expected);

    // A listed place is let through by its file and function or limit; a
    // line naming nothing found fails, and so does one without its reason.
    const auto left = qvtest::unlisted (found, "# places counted by hand on purpose\n"
                                               "tools/demo/Tree.cpp split: a floor of precision, refuses nothing\n"
                                               "tools/demo/Tree.h maxTreeDepth: two settings of one name\n"
                                               "tools/demo/Tree.cpp gone: no longer in the tree\n"
                                               "tools/demo/Tree.cpp walk\n");
    const std::vector<std::string> remaining {
        "listed, but not as \"<file> <key>: <why>\": tools/demo/Tree.cpp walk",
        "tools/demo/Tree.cpp:8:     if (depth > maxTreeDepth)",
        "tools/demo/Tree.cpp:11:         walk (kid, depth + 1);",
        "tools/demo/Tree.cpp:30:         if (item.isComposite() && ! lang::DepthGuard::refusal (depth, maxTreeDepth, \"composites nested\"))",
        "tools/demo/Tree.h:10: constexpr lang::Limit<int> openNodesAtMost { maxTreeDepth.name, maxTreeDepth + 1 };",
        "listed, but no longer found: tools/demo/Tree.cpp gone: no longer in the tree",
    };
    EXPECT_EQ (left, remaining);
}
