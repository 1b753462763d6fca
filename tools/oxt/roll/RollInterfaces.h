#pragma once

#include "tools/oxt/lanes/Cursors.h"
#include "tools/oxt/lanes/RollHitResult.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Staff.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The vertical geometry of a piano roll, shared by its port, grid, notes
// and keyboard: row r = 127 - pitch spans [18 r, 18 r + 18) document units,
// and view y = (document y - scroll) x zoom.
namespace oxt::roll
{
class RollNote;

/** Document units of one key row at zoom 1, and the roll's height. */
inline constexpr float natKeyHeight = 18.0f;
inline constexpr float rollDocHeight = 128.0f * natKeyHeight;

class IRollGrid;

/** The vertical viewport of a roll, as its grid, notes and keyboard see it. */
class IRollPort
{
public:
    virtual ~IRollPort() = default;
    virtual IRollGrid& getIRollGrid() = 0;
    virtual void setCursor (cursors::Type) {}
    virtual float getScrollDocY() const = 0;
    virtual void setScrollDocY (float y) = 0;
    virtual float getZoomY() const = 0;
    /** 18 x zoom. */
    virtual float getKeyViewHeight() const = 0;
    virtual float docToViewY (float docY) const = 0;
    virtual float viewToDocY (float viewY) const = 0;
    /** View y of the top of a pitch's row. */
    virtual float getKeyViewY (int pitch) const = 0;
    /** View y of the top of white key `index` (0 = pitch 0), stacked from
        the bottom; the count is not used. */
    virtual float getWhiteKeyViewY (int whiteKeyCount, int index) const = 0;
    virtual int getWorkingMode() const { return 0; }
    virtual void callRepaint() = 0;
};

/** The grid of a roll, as its notes see it. */
class IRollGrid
{
public:
    virtual ~IRollGrid() = default;
    virtual float getScrollY() const = 0;
    virtual int componentHeight() const = 0;
    virtual int componentWidth() const = 0;
    virtual void resetSoundSelectedRollNotes() {}
    virtual float getKeyViewHeight() const = 0;
    virtual float getNatKeyHeight() const { return natKeyHeight; }
    virtual float docToViewY (float docY) const = 0;
    virtual void componentRepaint() = 0;
    virtual Staff getTrack() const = 0;
    /** 0 above the view, 1 in it, 2 below it (always 1 under 80 pixels). */
    virtual int getLandType (const juce::Rectangle<float>& rect) const = 0;
};

class IRollNote
{
public:
    virtual ~IRollNote() = default;
};
} // namespace oxt::roll
