#pragma once

#include "lang/Outcome.h"
#include "platform/Clock.h"
#include "tools/zlt/model/State.h"
#include "tools/zlt/payload/TransferMode.h"
#include "ui/gadget/ToolFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace zlt
{
/** The chip area as its chips see it. */
class IChipContainerWidget
{
public:
    virtual ~IChipContainerWidget() = default;

    /** The drag file's full path, empty when none was written. */
    virtual juce::String getMidiPath() const = 0;

    /** Writes the current export clip as the drag file; true when it exists. */
    virtual bool ensureExportMidiFile() = 0;

    virtual bool hasClipPreviewImage() const = 0;
    virtual const juce::Image& getClipPreviewImage() const = 0;

    /** The clip shown, void when none. */
    virtual const juce::var& getScorePayloadForPreview() const = 0;
};

/** The chip of an export clip: dragged out of the window, it becomes a MIDI
    file in the drop target. At most one drag per press. */
class ExportChip : public juce::Component
{
public:
    explicit ExportChip (IChipContainerWidget& area);

    /** Starts the platform's drag of the file at this path (copy only). */
    std::function<void (const juce::String& path)> startExternalDrag;

    void mouseDown (const juce::MouseEvent&) override { dragStarted = false; }
    void mouseUp (const juce::MouseEvent&) override { dragStarted = false; }
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    IChipContainerWidget& area;
    bool dragStarted = false;
};

/** The chip of an import clip, waiting to be pasted. */
class ImportChip : public juce::Component
{
public:
    explicit ImportChip (IChipContainerWidget& chipArea) : area (chipArea) {}
    void paint (juce::Graphics& g) override;

private:
    IChipContainerWidget& area;
};

/** The well in the gadget's head: shows the current clip as a chip of its
    direction with a piano-roll picture, takes dropped MIDI files (not the
    tool's own drag file dropped back) and gives the export clip out as a
    MIDI file. Its direction follows "transferMode" of the state. Message
    thread. */
class ChipContainerWidget : public juce::Component,
                            public IChipContainerWidget,
                            public juce::FileDragAndDropTarget
{
public:
    static constexpr const char* dragFileName = "NUV_Zeltran_clip.mid";

    /** Writes the export clip's drag file and answers its full path: the
        tool writes it, in the per-user runtime folder, named dragFileName. */
    using DragFileMaker = std::function<lang::Outcome<juce::String> (const juce::var& clip)>;

    /** files: the tool's port, asked whether a path names a file. */
    ChipContainerWidget (State& state, ToolFiles& files, DragFileMaker makeDragFile);
    ~ChipContainerWidget() override;

    /** Called with the full paths of the MIDI files of a drop, in the order given. */
    std::function<void (juce::StringArray)> onFilesDropped;

    void setExportClip (const juce::var& payload);
    void setImportClip (const juce::var& payload);
    void clearClip();
    void syncFromState();
    void updateChipVisibility();
    void rebuildClipPreview();
    void startChipAnimation();

    /** The tool's own drag file (its full path) dropped back while in export mode. */
    bool isExportClipRedrop (const juce::String& fullPath) const;

    bool isInterestedInFileDrag (const juce::StringArray& paths) override;
    void filesDropped (const juce::StringArray& paths, int x, int y) override;

    juce::String getMidiPath() const override { return midiPath; }
    bool ensureExportMidiFile() override;
    bool hasClipPreviewImage() const override { return hasClipPreview; }
    const juce::Image& getClipPreviewImage() const override { return clipPreviewImage; }
    const juce::var& getScorePayloadForPreview() const override { return scorePayload; }

    ExportChip& getExportChip() { return *exportChip; }
    ImportChip& getImportChip() { return *importChip; }
    float getAnimationProgress() const { return animationProgress; }
    bool isAnimating() const { return animation.isTimerRunning(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** One step of the chip's slide-in, at 60 a second. */
    void timerCallback();

private:
    bool isImportMode() const;
    juce::Component* shownChip() const;
    void layoutChips();
    void setClip (const juce::var& payload, TransferMode mode);

    float animationProgress = 0.0f;
    State& state;
    ToolFiles& files;
    DragFileMaker makeDragFile;
    std::unique_ptr<ExportChip> exportChip;
    std::unique_ptr<ImportChip> importChip;
    juce::String midiPath;
    juce::var scorePayload;
    juce::Image clipPreviewImage;
    bool hasClipPreview = false;
    platform::Ticker animation { [this] { timerCallback(); } };
};
} // namespace zlt
