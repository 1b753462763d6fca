#pragma once

class IProductActionSender;

namespace oxt
{
/** What the views ask of the host beyond playback: edits sent as actions,
    the host's undo and redo, and the tempo curve a tray still needs.
    Message thread only. */
class IOxtHostActions
{
public:
    virtual ~IOxtHostActions() = default;

    virtual IProductActionSender& getProductActionSender() = 0;

    /** The host's undo and redo, then a refresh of the tool's staves. */
    virtual void sendUndo() = 0;
    virtual void sendRedo() = 0;

    /** The score was retrieved without its tempo curve, which the tempo
        tray still has to ask for. */
    virtual bool isTempoCurveLoadPending() const = 0;
    virtual void requestTempoCurveAfterTrayOpened() = 0;
};
} // namespace oxt
