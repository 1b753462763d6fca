#pragma once

#include "platform/Presenter.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace qvtest
{
/** Answers the kit's alerts and questions without a screen: records every
    box, answers questions at once and asynchronous boxes that wait for an
    answer later (on the message thread) with the queued button indexes, -1
    (the box closed) when the queue is empty. */
class ScriptedPresenter : public platform::IPresenter
{
public:
    explicit ScriptedPresenter (std::vector<int> answersToGive = {});

    void showBlocking (const platform::BoxRequest& request) override;
    void showAsync (const platform::BoxRequest& request, std::function<void (int)> done) override;
    int ask (const platform::BoxRequest& request) override;

    /** The messages of the boxes shown (not asked), in order. */
    juce::StringArray messages() const;

    /** This presenter as kit code is handed it: a modal question, and a box
        shown without waiting. It must outlive them. */
    platform::AskBox asker();
    platform::ShowBox notifier();

    std::deque<int> answers;
    std::vector<platform::BoxRequest> shown;     // alerts and asynchronous boxes
    std::vector<platform::BoxRequest> questions; // modal questions

private:
    int nextAnswer();
};

/** The application's standard alert on `presenter`, as the host link is
    handed it; keeps the presenter alive. */
std::function<void (const juce::String&)> alertsOn (std::shared_ptr<platform::IPresenter> presenter);
} // namespace qvtest
