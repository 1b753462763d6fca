#include "tools/tb/Tembrel.h"

#include "engine/product/PlgFileContents.h"
#include "music/Pitch.h"
#include "resources/EmbeddedResources.h"
#include "tools/tb/model/ScoreLoader.h"
#include "tools/tb/window/TbGadget.h"
#include "ui/gadget/ReleaseLater.h"
#include "ui/gfx/Dialogs.h"

namespace tb
{
Tembrel::Tembrel()
    : lowPitch (music::Pitch::fromString ("E1").getMidiNumber()),
      highPitch (music::Pitch::fromString ("G3").getMidiNumber())
{
    state.getTree().addListener (this);
    line = std::make_unique<TbLine> (state);
    line->setPitchRange (lowPitch, highPitch);
}

Tembrel::~Tembrel()
{
    // Only a state that was read can be written back: the kit hands the tool
    // its places after building it, so a tool never opened knows no folder.
    if (stateRetrieved)
        storeStateFile (state.getTree(), stateFileName);
    if (gadget != nullptr)
        gadget->removeFromDesktop();
    gadget.reset();
    state.getTree().removeListener (this);
}

void Tembrel::retrieveStateOnce()
{
    if (stateRetrieved)
        return;
    stateRetrieved = true;

    // In place: the window, the generator and this tool share the tree.
    retrieveStateFileInPlace (state.getTree(), stateFileName);
}

shared::ProductMetadata::ImageData Tembrel::getCoverImageData() const
{
    if (const auto* r = resources::find ("images/tb-cover.png"))
        return { r->data, r->storedSize };
    return Product::getCoverImageData();
}

juce::String Tembrel::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Tembrel.plg").get();
}

void Tembrel::onOpenInterface (bool, juce::String)
{
    retrieveStateOnce();
    showGadget();
}

void Tembrel::showGadget()
{
    if (gadget != nullptr)
        return;

    gadget = std::make_unique<TbGadget> (*this, state);
    gadget->setName (getDisplayName());
    const int w = gadget->getViewWidth(), h = gadget->getViewHeight();
    if (const auto p = state.getPosition())
        gadget->setBounds (p->x, p->y, w, h);
    else
        gadget->centreWithSize (w, h);
    gadget->addToDesktop (0);
    gadget->setAlwaysOnTop (true);
    gadget->setVisible (true);
    gadget->onClose = [this]
    { closeGadget(); };
}

void Tembrel::closeGadget()
{
    if (gadget == nullptr)
        return;
    // Usually called from the window's own close button: the window leaves the
    // screen at once and is deleted once that call has unwound, while a new
    // summons may already build the next one.
    gadget::releaseLater (gadget);
}

void Tembrel::fetchAndWrite()
{
    fetchAction.setOnResponse ([this, token = getLifetimeToken()] (juce::var reply)
                               {
        if (token.expired())
            return;
        ScoreLoader (score).load (reply);
        write (reply); });
    sendAction (fetchAction, false);
}

void Tembrel::write (juce::var)
{
    const auto staffList = score.getTree().getChildWithName (ids::STAFF_LIST);
    if (staffList.getNumChildren() == 0)
    {
        if (const auto& presenter = getServices().presenter)
            gfx::alert (*presenter, "Please select at least one staff", gadget.get());
        return;
    }

    // Only the top staff is generated and written; the others were read only.
    line->generate (score, Staff (staffList.getChild (0)));
    writeAction.buildAndSetArgFromScore (score);
    sendAction (writeAction, false);
}
} // namespace tb
