#pragma once

#include "tools/oxt/iface/AppMsg.h"
#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtMedia.h"
#include "tools/oxt/iface/IOxtPreferences.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/iface/IOxtTransport.h"

namespace comm
{
class Comm;
}

namespace oxt
{
/** All of Oxtera as its windows reach it: every role, plus the window
    messages and the host link. A view that needs one or two roles takes
    those; the windows that build the views take this. Message thread only. */
class IOxtera : public AppMsgListener,
                public IOxtScore,
                public IOxtTransport,
                public IOxtHostActions,
                public IOxtPreferences,
                public IOxtMedia
{
public:
    /** Application messages arrive here and go to onAppMsg. */
    void onMessage (const AppMsg& message) override { onAppMsg (message); }

    virtual void onAppMsg (AppMsg message) = 0;

    /** The host link, or null before the kit has set it. */
    virtual comm::Comm* getComm() = 0;

    virtual void closeAllWindows() = 0;

    /** Brings the key editor window to the front when it is open. */
    virtual void toFront() = 0;

    ~IOxtera() override = default;
};
} // namespace oxt
