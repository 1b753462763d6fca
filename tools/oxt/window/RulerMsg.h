#pragma once

#include "ui/gfx/MessageListener.h"
#include "ui/gfx/MessageSender.h"

namespace oxt::ruler
{
/** A request from the ruler, sent by value; receivers ignore kinds they do
    not know. */
struct RulerMsg
{
    enum class Kind
    {
        /** zoomX pixels per tick with anchorDocX (ticks) kept under
            anchorViewX (pixels); the only kind the ruler sends. */
        zoom = 0
    };

    float anchorDocX = 0.0f;
    float anchorViewX = 0.0f;
    float zoomX = 0.0f;
    Kind kind = Kind::zoom;
};

using RulerMsgSender = gfx::MessageSender<RulerMsg>;

/** Receives the ruler's messages through onRulerMsg. */
class RulerMsgListener : public gfx::MessageListener<RulerMsg>
{
public:
    void onMessage (const RulerMsg& message) override { onRulerMsg (message); }
    virtual void onRulerMsg (const RulerMsg& message) = 0;
};
} // namespace oxt::ruler
