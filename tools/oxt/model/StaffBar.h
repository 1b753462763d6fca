#pragma once

#include "tools/oxt/model/IStaff.h"

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** A STAFFBAR: the meeting of a staff and a bar, with copies of the bar's
    length and position taken when it was created. */
class StaffBar : public IStaffBar
{
public:
    explicit StaffBar (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** barId, staffId, globalPos and length, 0 when absent. */
    int getBarId() const override;
    int getStaffId() const override;
    int getGlobalPos() const override;
    int getLength() const;

    /** Removes every child node of the staff bar. */
    void clear();

private:
    juce::ValueTree tree;
};
} // namespace oxt
