#pragma once

#include "RollTestSupport.h"
#include "tests/engine/product/RecordingSender.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/oxt/model/Bar.h"
#include "tools/oxt/transport/TransportMgr.h"

namespace oxt::test
{
/** The tool as the editor window sees it: actions kept by a recording
    sender whose replies the test delivers, a transport manager on the
    same sender (its Stop re-sends never run), and the bare transport
    commands of the play button. */
struct WindowTool : public FakeOxtera
{
    WindowTool()
        : transportMgr (recorder, transport, *this, [] (int, std::function<void()>) {})
    {
    }

    ~WindowTool() override { transportMgr.stopPlayLinePolling(); }

    IProductActionSender& getProductActionSender() override { return recorder; }
    TransportMgr* getTransportMgr() override { return &transportMgr; }
    void sendWsTransport (actions::Transport::Cmd cmd) override { transportCmds.push_back (cmd); }
    void requestPlaybackLinePositionUpdate() override { ++playLineRequests; }

    /** Bars 1, 2, ... of the given meters, each one whole bar of its meter. */
    void addBars (std::initializer_list<Meter> meters)
    {
        int id = 0;
        for (const auto& meter : meters)
        {
            Bar bar (score.getOrCreateBar (++id));
            bar.setMeter (meter.numerator, meter.denominator);
            bar.setExtNumber (id);
            score.setBarLength (id, ticksPerWhole * meter.numerator / meter.denominator);
        }
    }

    /** The methods and "dataStr" records sent, one "method dataStr" each. */
    juce::StringArray records (const juce::String& onlyMethod = {}) const
    {
        juce::StringArray out;
        for (const auto& s : recorder.sent)
            if (onlyMethod.isEmpty() || s.method == onlyMethod)
                out.add (s.method + " " + s.arg["dataStr"].toString());
        return out;
    }

    /** Answers the last hit-point action sent. */
    void answerLast (const char* json) { recorder.answerLast (juce::JSON::parse (json)); }

    qvtest::RecordingSender recorder;
    TransportMgr transportMgr;
    std::vector<actions::Transport::Cmd> transportCmds;
    int playLineRequests = 0;
};

/** A mouse event on the component at the local position with the
    modifiers, pressed at `down` (the position itself when not given). */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {}, std::optional<juce::Point<float>> down = std::nullopt)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down.value_or (at), now, 1, down.has_value());
}

inline const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys control { juce::ModifierKeys::ctrlModifier };
} // namespace oxt::test
