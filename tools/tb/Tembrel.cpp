#include "tools/tb/Tembrel.h"

#include "music/Pitch.h"
#include "tools/tb/model/ScoreLoader.h"
#include "ui/gfx/Dialogs.h"

namespace tb
{
Tembrel::Tembrel()
    : ToolShell (stateFileName, StateSaving::onExit),
      lowPitch (music::Pitch::fromString ("E1").getMidiNumber()),
      highPitch (music::Pitch::fromString ("G3").getMidiNumber())
{
    line = std::make_unique<TbLine> (state);
    line->setPitchRange (lowPitch, highPitch);
}

Tembrel::~Tembrel() = default;

void Tembrel::onOpenInterface (const Summons&)
{
    showGadget();
}

void Tembrel::showGadget()
{
    std::optional<juce::Point<int>> saved;
    if (const auto p = state.getPosition())
        saved = juce::Point<int> (p->x, p->y);
    showPlacedOnce (saved, [this]
                    {
        auto next = std::make_unique<TbGadget> (*this, state);
        next->setName (getDisplayName());
        return next; });
}

void Tembrel::closeGadget()
{
    // The state is written when the tool goes, not when the window closes.
    closeWindow();
}

void Tembrel::fetchAndWrite()
{
    fetchAction.setOnResponse ([this] (juce::var reply)
                               {
        if (const auto loaded = ScoreLoader (score).load (reply); ! loaded.ok())
            alert ("The passage cannot be read: " + loaded.errorText());
        else
            write (reply); });
    sendAction (fetchAction, false);
}

void Tembrel::write (juce::var)
{
    const auto staffList = score.getTree().getChildWithName (ids::STAFF_LIST);
    if (staffList.getNumChildren() == 0)
    {
        alert ("Please select at least one staff");
        return;
    }

    // Only the top staff is generated and written; the others were read only.
    if (const auto made = line->generate (score, Staff (staffList.getChild (0))); ! made.ok())
    {
        alert ("The walking line cannot be made: " + made.errorText());
        return;
    }
    writeAction.buildAndSetArgFromScore (score);
    sendAction (writeAction, false);
}

void Tembrel::alert (const juce::String& message)
{
    if (const auto& presenter = getServices().presenter)
        gfx::alert (*presenter, message, getWindow());
}
} // namespace tb
