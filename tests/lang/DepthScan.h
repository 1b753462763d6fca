#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Every nesting of the product is counted by lang::DepthGuard (the guard, or
// its refusal() for a walk that goes on), so that a refusal names its limit;
// each limit is declared once, under a name of its own. What counts a depth
// by hand beside it is what this scan finds.
namespace qvtest
{
/** One place the scan found: "file:line: text" (the line as written) is how
    it is shown; `key` is what a listed place names it by, the function it
    stands in or, for a declaration, the limit's name. */
struct DepthFinding
{
    std::string shown;
    std::string file;
    std::string key;
};

/** The findings in every product source below `root` but lang/, in path
    order:
    - a comparison (<, <=, >, >=, spaced as the tree writes operators) of a
      name with the word depth, nesting or level (a bit or colour depth is
      none) against a bound: a number other than 0 and 1, or a name with the
      word max, limit or most;
    - a function calling itself with such a name plus 1 whose body holds no
      DepthGuard, nor a call of a function of the file that answers one;
    - a DepthGuard::refusal() read as a bare condition, its text dropped;
    - a lang::Limit built from another's `.name`;
    - each declaration of a lang::Limit whose name another one has too.
    Comments and literals are not read. */
std::vector<DepthFinding> depthsByHandIn (const std::filesystem::path& root);

/** The findings the list does not name, then one for each line of the list
    that names no finding (it no longer holds). A line of the list reads
    "<file> <key>: <why>"; "#" starts a comment, blank lines are skipped. */
std::vector<std::string> unlisted (const std::vector<DepthFinding>& findings, const std::string& list);
} // namespace qvtest
