#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cvt
{
/** The chat window's input box: Return submits, Shift+Return breaks the line. */
class ChatInput : public juce::TextEditor
{
public:
    ChatInput();

    std::function<void()> onSubmit;

    bool keyPressed (const juce::KeyPress& key) override;
};

/** The "BETA" badge: a rounded fill under its own text. */
class BadgeLabel : public juce::Label
{
public:
    void paint (juce::Graphics& g) override;
};
} // namespace cvt
