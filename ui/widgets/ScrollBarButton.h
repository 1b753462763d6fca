#pragma once

#include "platform/Clock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
/** An arrow button of the scroll bar. Held down it steps once, waits half a
    second, then steps on every 50-ms tick until released. */
class ScrollBarButton : public juce::Component
{
public:
    enum Direction : int
    {
        towardsEnd = 0,
        towardsStart = 1
    };

    explicit ScrollBarButton (int direction);
    ~ScrollBarButton() override;

    std::function<void()> onStep;

    /** The clock the repeat runs on and reads; the system's until then. */
    void setClock (std::shared_ptr<platform::Clock> clock) { repeat.setClock (std::move (clock)); }

    /** 0 until the bar sets it. */
    int vertical = 0;

    bool isRepeating() const { return repeat.isTimerRunning(); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;


    static constexpr int repeatDelayMs = 500;
    static constexpr int repeatIntervalMs = 50;

private:
    /** One tick of the repeat timer. */
    void tick();

    int direction;
    double pressTime = 0;
    platform::Ticker repeat { [this] { tick(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollBarButton)
};
} // namespace ui
