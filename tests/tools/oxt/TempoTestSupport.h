/*
 * Lets tempo tests run the tempo code without the real host and read the outcome as text.
 * TempoOxtera keeps the state tree, the four-bar score and a recording sender. Tests put points
 * into its curve with addPoint and addMark, pass it to a tray or action, then compare
 * describeCurve() or the sender's last argument with an expected string. Views of the state and
 * curve are fetched anew on each call, so the kept trees are what ties them together.
 */
#pragma once

#include "RollTestSupport.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/tempo/TempoActions.h"

namespace oxt::test
{
/** Records each action sent with its whole argument. */
struct ArgSender : public IProductActionSender
{
    void sendAction (WebSocketAction& action, bool) override
    {
        // The action arrives by reference, so the parts a test reads later are stored here, with
        // the response handler that lets it play the host's answer.
        sent.push_back ({ action.getMethodName(), action.getArg(), action.getOnResponse() });
    }
    // Limited and plain sends land in the same list, so a test sees them in the order they were
    // made.
    void sendActionWithPressureLimit (WebSocketAction& action) override { sendAction (action, true); }
    void sendActionConnectionRequest (std::function<void (juce::var)>) override {}
    void purgePlaybackPendingResponses() override {}

    struct Sent
    {
        juce::String method;
        juce::var arg;
        std::function<void (juce::var)> onResponse;
    };
    std::vector<Sent> sent;

    juce::String lastArgJson() const { return sent.empty() ? juce::String() : juce::JSON::toString (sent.back().arg, true); }
};

/** A tempo curve as "type bar:pos=val shape", in curve order, muted points with a "-". */
inline juce::String describeCurve (const Curve2& curve)
{
    juce::StringArray all;
    for (const auto& child : curve.getValueTree().getChildWithName (ids::CORE))
    {
        CurvePoint p (child);
        // Two trims are needed: 120.00 loses its zeros up to the point, giving 120., and then the
        // point. 96.50 becomes 96.5.
        auto text = CurvePoint::Type_toString (p.getType()) + juce::String (p.getBarId()) + ":" + juce::String (p.getPos()) + "="
                    + juce::String (p.getVal(), 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + CurvePoint::ReachShape_toString (p.getReachShape());
        if (! p.plays())
            text << "-";
        all.add (text);
    }
    return all.joinIntoString (" ");
}

/** The tool as the tempo tray sees it: one kept tool state, a score of
    four 4/4 bars whose tempo curve starts at 100 BPM, the play-line
    requests counted. */
struct TempoOxtera : public FakeOxtera
{
    TempoOxtera()
    {
        addBarsAndStaff (4);
        curve().setStartLevel (100.0f);
        transport.setPlayLinePoser (Poser (2, 128));
    }

    OxtState getOxtState() override { return OxtState (state); }
    void requestPlaybackLinePositionUpdate() override { ++playLineRequests; }
    IProductActionSender& getProductActionSender() override { return argSender; }

    OxtTempoState tempo() { return getOxtState().getOrCreateTempoState(); }
    Curve2 curve() { return score.getOrCreateTempoCurve(); }
    PlayLineSource playLine()
    {
        // The lambda holds this pointer, so the play-line source must not be called after the
        // fixture is gone.
        return [this] { return transport.getPlayLinePoser(); };
    }

    void setSnap (int ticks, bool enabled = true)
    {
        auto snapping = tempo().getSnapping();
        snapping.setEnabled (enabled);
        snapping.setTicks (ticks);
    }

    CurvePoint addPoint (const char* type, int bar, int pos, float val, const char* shape = "J")
    {
        juce::ValueTree tree (ids::CURVEPOINT);
        tree.setProperty (ids::type, type, nullptr);
        tree.setProperty (ids::barId, bar, nullptr);
        tree.setProperty (ids::pos, pos, nullptr);
        tree.setProperty (ids::val, val, nullptr);
        tree.setProperty (ids::reachShape, shape, nullptr);
        CurvePoint point (tree);
        curve().addOrUpdatePoint (point);
        return point;
    }

    /** A score tempo mark spanning to (toBar, toPos); a text mark spans to itself. */
    CurvePoint addMark (int bar, int pos, float val, int toBar, int toPos, const char* muted = "P")
    {
        // The mark enters the curve first, with the default jump shape. Its span, mute and label
        // are then set through the returned point.
        auto mark = addPoint ("M", bar, pos, val);
        mark.setSpanToPoser (Poser (toBar, toPos));
        mark.setMutedFromString (muted);
        mark.setLabel ("rit.");
        return mark;
    }

    juce::String describeCurve() { return oxt::test::describeCurve (curve()); }

    juce::ValueTree state { "OXT_STATE" };
    ArgSender argSender;
    int playLineRequests = 0;
};
} // namespace oxt::test
