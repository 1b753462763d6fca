/*
 * Records the boxes it is handed and takes replies from one queue, shared by modal questions and
 * asynchronous boxes with a callback, in the order the calls come. The asker and notifier wrap the
 * same object, so what passes through them lands in the same records.
 */
#include "tests/support/ScriptedPresenter.h"

#include <juce_events/juce_events.h>

namespace qvtest
{
ScriptedPresenter::ScriptedPresenter (std::vector<int> answersToGive)
    : answers (answersToGive.begin(), answersToGive.end())
{
}

int ScriptedPresenter::nextAnswer()
{
    if (answers.empty())
        return -1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedPresenter::showBlocking (const platform::BoxRequest& request)
{
    shown.push_back (request);
}

void ScriptedPresenter::showAsync (const platform::BoxRequest& request, std::function<void (int)> done)
{
    shown.push_back (request);
    if (! done)
        return; // a notice nobody waits on takes no answer from the queue
    // The answer is taken now, not on delivery: with answers 1 and 0, this box followed by a
    // question gets 1 and the question 0, though done (1) runs later.
    juce::MessageManager::callAsync ([done = std::move (done), answer = nextAnswer()] { done (answer); });
}

int ScriptedPresenter::ask (const platform::BoxRequest& request)
{
    questions.push_back (request);
    return nextAnswer();
}

juce::StringArray ScriptedPresenter::messages() const
{
    juce::StringArray all;
    for (const auto& box : shown)
        all.add (box.message);
    return all;
}

platform::AskBox ScriptedPresenter::asker()
{
    // Captures a bare pointer, which keeps nothing alive.
    return [this] (const platform::BoxRequest& request)
    { return ask (request); };
}

platform::ShowBox ScriptedPresenter::notifier()
{
    return [this] (const platform::BoxRequest& request)
    { showAsync (request, {}); };
}

std::function<void (const juce::String&)> alertsOn (std::shared_ptr<platform::IPresenter> presenter)
{
    return [presenter = std::move (presenter)] (const juce::String& message)
    { presenter->alert (message); };
}
} // namespace qvtest
