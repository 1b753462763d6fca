/*
 * Reads a staff bar's fields from its ValueTree node on every call, caching nothing, so a change
 * made through another handle to the same node shows at once.
 */
#include "tools/oxt/model/StaffBar.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
StaffBar::StaffBar (juce::ValueTree node)
    : tree (std::move (node))
{
}

int StaffBar::getBarId() const { return static_cast<int> (tree[ids::barId]); }
int StaffBar::getStaffId() const { return static_cast<int> (tree[ids::staffId]); }
int StaffBar::getGlobalPos() const { return static_cast<int> (tree[ids::globalPos]); }
int StaffBar::getLength() const { return static_cast<int> (tree[ids::length]); }

void StaffBar::clear()
{
    tree.removeAllChildren (nullptr);
}
} // namespace oxt
