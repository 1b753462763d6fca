/*
 * Checks how the untyped gui sender and the typed gfx sender deliver to their listeners: in order
 * of registration, once per registration, passing over null entries and listeners that have been
 * destroyed. Recorder and TabListener note what reaches them. The notes are read straight after
 * sendMessage, so delivery has to be finished when that call returns.
 */
#include "ui/gfx/MessageSender.h"
#include "ui/gui/MessageSender.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Several recorders can share one log, which is how the tests see the order across listeners. The
// log is held by reference and must outlive them.
struct Recorder : gui::MessageListener
{
    Recorder (std::vector<juce::String>& logToUse, juce::String nameToUse) : log (logToUse), name (nameToUse) {}
    void onMessage (const gui::Message& message) override { log.push_back (name + ":" + message.getString()); }

    std::vector<juce::String>& log;
    juce::String name;
};

struct Notice : gui::Message
{
    explicit Notice (juce::String t) { text = t; }
};

struct TabChosen
{
    int index = 0;
};

struct TabListener : gfx::MessageListener<TabChosen>
{
    void onMessage (const TabChosen& message) override { received.push_back (message.index); }
    std::vector<int> received;
};
} // namespace

TEST (Messaging, DeadListenersAreSkippedAndTheRestStillHear)
{
    std::vector<juce::String> log;
    gui::MessageSender sender;
    auto first = std::make_unique<Recorder> (log, "a");
    Recorder second (log, "b");
    sender.addListener (first.get());
    sender.addListener (&second);

    // Destroyed while still registered and without being removed, so the sender itself has to
    // notice that the listener is gone.
    first.reset();
    sender.sendMessage (Notice ("hello"));

    EXPECT_EQ (log, (std::vector<juce::String> { "b:hello" }));
}

TEST (Messaging, TwoRegistrationsDeliverTwiceInOrder)
{
    std::vector<juce::String> log;
    gui::MessageSender sender;
    Recorder a (log, "a"), b (log, "b");
    sender.addListener (&a);
    sender.addListener (&b);
    // The same listener again: the sender must keep both entries, each in its own place.
    sender.addListener (&a);

    sender.sendMessage (Notice ("x"));

    EXPECT_EQ (log, (std::vector<juce::String> { "a:x", "b:x", "a:x" }));
}

TEST (Messaging, NullRegistrationDeliversNothing)
{
    std::vector<juce::String> log;
    gui::MessageSender sender;
    sender.addListener (nullptr);
    sender.sendMessage (Notice ("x"));

    // A listener added after the empty entry hears each message once.
    Recorder after (log, "after");
    sender.addListener (&after);
    sender.sendMessage (Notice ("y"));
    // The "x" was sent before this listener was added, so just "y" may appear.
    EXPECT_EQ (log, (std::vector<juce::String> { "after:y" }));

    gfx::MessageSender<TabChosen> typed;
    typed.addListener (nullptr);
    typed.sendMessage ({ 3 });
    TabListener typedAfter;
    typed.addListener (&typedAfter);
    typed.sendMessage ({ 4 });
    EXPECT_EQ (typedAfter.received, (std::vector<int> { 4 }));
}

TEST (Messaging, ListenerThatDestroysAnotherDuringDeliveryIsSafe)
{
    std::vector<juce::String> log;
    gui::MessageSender sender;
    auto victim = std::make_unique<Recorder> (log, "victim");

    struct Killer : gui::MessageListener
    {
        std::unique_ptr<Recorder>* target = nullptr;
        // Runs first, so the victim dies in the middle of the delivery that would reach it next.
        // The sender must check each listener right before calling it; a check made once at the
        // start would be out of date.
        void onMessage (const gui::Message&) override { target->reset(); }
    } killer;
    killer.target = &victim;

    sender.addListener (&killer);
    sender.addListener (victim.get());
    sender.sendMessage (Notice ("x"));

    EXPECT_TRUE (log.empty());
}

TEST (Messaging, TypedSenderCarriesItsMessageType)
{
    gfx::MessageSender<TabChosen> sender;
    TabListener one;
    auto gone = std::make_unique<TabListener>();
    sender.addListener (&one);
    sender.addListener (gone.get());
    // Goes away before the first send, leaving a dead entry behind a live one.
    gone.reset();

    sender.sendMessage ({ 2 });
    sender.sendMessage ({ 5 });

    EXPECT_EQ (one.received, (std::vector<int> { 2, 5 }));
}
