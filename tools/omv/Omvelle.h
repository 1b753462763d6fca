#pragma once

#include "engine/action/WebSocketAction.h"
#include "engine/product/ToolShell.h"
#include "tools/omv/HostScoreStatusWindow.h"
#include "tools/omv/rounding/State.h"
#include "tools/omv/ui/CallbackTimer.h"
#include "tools/omv/ui/MainWindow.h"

namespace omv
{
/** Has Sibelius save the active score as a PDF: {scoreAndParts}. */
struct ActionLoadHostScore final : WebSocketAction
{
    juce::String getMethodName() const override { return "loadHostScore"; }
};

/** The Omvelle tool: its state, its window and "Load current score", which
    asks Sibelius to export the open score and opens the PDF it wrote. */
class Omvelle : public ToolShell<State, MainWindow>
{
public:
    static constexpr const char* productCode = "OMV";
    static constexpr const char* stateFileName = "Omvelle.xml";

    using CallbackTimer = omv::CallbackTimer;

    Omvelle();
    ~Omvelle() override;

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Omvelle"; }
    juce::String getDisplayName() const override { return "Omvelle"; }
    shared::ProductMetadata::ImageData getCoverImageData() const override;
    bool supportsSibelius() const override { return true; }
    bool supportsMuseScore() const override { return false; }
    bool supportsStandAlone() const override { return true; }
    bool outlivesSummonerHost() const override { return true; }
    bool isInterfaceOpen() const override { return getWindow() != nullptr; }
    void onOpenInterface (bool firstOpen, juce::String payload) override;

    void openWindow();
    void closeWindow();
    void loadHostScore();
    void hostScoreProbeHandleReply (int requestId, juce::var reply);
    void loadHostScoreHandleReply (juce::var reply);
    void finishHostScoreLoad();
    void storeState();

    MainWindow* getMainWindow() { return getWindow(); }
    HostScoreStatusWindow* getStatusWindow() { return statusWindow.get(); }
    int getHostRequestId() const { return hostRequestId; }

private:
    void alert (const juce::String& text);

    SecondaryWindow<HostScoreStatusWindow> statusWindow;
    ActionLoadHostScore loadAction;
    CallbackTimer hintTimer;
    int hostRequestId = 0;
};
} // namespace omv
