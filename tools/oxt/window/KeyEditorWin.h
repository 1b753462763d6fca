#pragma once

#include "tools/oxt/window/KeyEditor.h"
#include "tools/oxt/window/KeyEditorContext.h"
#include "ui/legacy/AppMsg.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxt
{
class IOxtera;

/** The key editor window's content: the editor under its toolbars. */
class KeyEditorHub : public juce::Component
{
public:
    KeyEditorHub (KeyEditorContext& context, IOxtera& tool);

    /** Rereads the automation preferences after the preferences window saved them. */
    void refreshPreferences();

    KeyEditor& getKeyEditor() { return editor; }

    void resized() override;

private:
    KeyEditor editor;
};

/** The tool's editing window. Its close button sends application message
    0 (close me) to its listeners; the tool decides. */
class KeyEditorWin : public juce::DocumentWindow,
                     public legacy::AppMsgSender
{
public:
    KeyEditorWin (IOxtera& tools, KeyEditorContext context);
    ~KeyEditorWin() override;

    KeyEditorHub* getKeyEditorHub() { return hub.get(); }
    KeyEditor* getKeyEditor() { return hub != nullptr ? &hub->getKeyEditor() : nullptr; }

    void closeButtonPressed() override;

private:
    IOxtera& tools;
    KeyEditorContext context;
    std::unique_ptr<KeyEditorHub> hub;
};
} // namespace oxt
