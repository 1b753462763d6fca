#pragma once

#include "platform/Presenter.h"

#include <deque>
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

    std::deque<int> answers;
    std::vector<platform::BoxRequest> shown;     // alerts and asynchronous boxes
    std::vector<platform::BoxRequest> questions; // modal questions

private:
    int nextAnswer();
};
} // namespace qvtest
