#pragma once

#include "tests/hosts/manuscript/HostObject.h"

namespace manuscript
{
class TypeRegistry;

/** The score's selection. A passage covers bars FirstBarNumber to
    LastBarNumber of staves TopStaff to BottomStaff. */
class FakeSelection : public HostModel
{
public:
    bool isPassage = false;
    bool isSystemPassage = false;
    int topStaff = 0;
    int bottomStaff = 0;
    int firstBarNumber = 0;
    int lastBarNumber = 0;
    int firstBarSr = 0;
    int lastBarSr = 0;

    /** Selects a passage, as the user would. */
    void selectPassage (int firstBar, int lastBar, int top, int bottom, int firstSr = 0, int lastSr = 0);

    /** Nothing selected. */
    void clear();
};

class FakeStaff;

/** A bar of a staff: its number (1 for the first), its length in ticks, the
    page and system it lies on (from 0, through the score) and its break type
    (0 until a plug-in sets one). */
class FakeBar : public HostModel
{
public:
    int number = 0;
    int length = 1024;
    int page = 0;
    int system = 0;
    int breakType = 0;
    std::weak_ptr<FakeStaff> staff;
};

/** A staff of the score, holding its bars in order. */
class FakeStaff : public HostModel
{
public:
    int staffNum = 0;
    std::vector<std::shared_ptr<FakeBar>> bars;
};

/** The score open in the stand-in Sibelius. It holds what the plug-ins of the
    kit read and change so far: its file name, title, Other Information text,
    redraw switch and selection; staves, bars and their objects join it as the
    tools that use them arrive. */
class FakeScore : public HostModel
{
public:
    FakeScore();

    juce::String fileName;
    juce::String title;
    juce::String otherInformation;
    bool redraw = true;
    std::shared_ptr<FakeSelection> selection;
    std::shared_ptr<FakeStaff> systemStaff;

    /** Gives the score bars of these lengths in ticks, numbered from 1. */
    void setBarLengths (const std::vector<int>& lengths);

    /** Lays the score out in pages: for each page the bar counts of its
        systems, in order. The score gets as many bars of 1024 ticks as the
        layout holds, each on its page and system (both counted from 0
        through the score). */
    void setPages (const std::vector<std::vector<int>>& systemBarCountsPerPage);

    /** One more than the highest page a bar of the system staff lies on. */
    int getPageCount() const;
};

/** Registers the types "Score", "Selection", "Staff" and "Bar" and their members. */
void registerScoreTypes (TypeRegistry& types);
} // namespace manuscript
