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
};

/** Registers the types "Score" and "Selection" and their members. */
void registerScoreTypes (TypeRegistry& types);
} // namespace manuscript
