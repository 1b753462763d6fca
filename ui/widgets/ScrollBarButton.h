#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
/** An arrow button of the scroll bar. Held down it steps once, waits half a
    second, then steps on every 50-ms tick until released. */
class ScrollBarButton : public juce::Component,
                        private juce::Timer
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

    /** Milliseconds of a steady clock; empty: juce::Time::getMillisecondCounter. */
    std::function<juce::uint32()> clock;

    /** 0 until the bar sets it. */
    int vertical = 0;

    bool isRepeating() const { return isTimerRunning(); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** One tick of the repeat timer. */
    void timerCallback() override;

    static constexpr int repeatDelayMs = 500;
    static constexpr int repeatIntervalMs = 50;

private:
    juce::uint32 now() const;

    int direction;
    juce::uint32 pressTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollBarButton)
};
} // namespace ui
