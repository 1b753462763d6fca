#pragma once

#include "platform/Clock.h"

#include <functional>

namespace omv
{
/** A timer that runs one callable on each tick while it is set; the tool's
    one-shot delays stop it from inside the callable. It runs on the clock
    the tool is handed (setClock), the system's until then. */
class CallbackTimer : public platform::Ticker
{
public:
    CallbackTimer() : platform::Ticker ([this] {
        if (callback)
            callback(); })
    {
    }

    std::function<void()> callback;
};
} // namespace omv
