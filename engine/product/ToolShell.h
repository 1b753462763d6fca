#pragma once

#include "engine/product/LiveTool.h"
#include "engine/product/Product.h"
#include "engine/product/ShellFiles.h"
#include "engine/product/ShellHelpers.h"
#include "engine/text/KeptFile.h"
#include "engine/text/TextUtils.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetState.h"
#include "ui/gadget/ReleaseLater.h"
#include "ui/gadget/SecondaryWindow.h"
#include "ui/gadget/StandardWindow.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

/** When a tool writes its state file back. */
enum class StateSaving
{
    onClose,           ///< when its window closes
    onCloseAndOnExit,  ///< when its window closes and when the tool goes
    /** when its window closes, and when the tool goes with its window open */
    onCloseAndOnExitWhileOpen,
    never,             ///< the state lives in memory only
    onExit,            ///< when the tool goes only; closing the window writes nothing
    byTheTool          ///< read by the shell, written only by the tool itself as it changes
};

/** Where a tool's file lies. */
enum class StateFolder
{
    state,          ///< the tool's state folder in the kit's temp folder
    preferences,    ///< the tool's preferences folder, made when read or written
    kitPreferences  ///< the folder of every tool's preferences folder, where older kits kept some files
};

/** How a file's tree reaches the tool. */
enum class StateReading
{
    fillInPlace, ///< copied into the tool's tree, so that everything that shares it sees it
    replace      ///< the tree read becomes the tool's tree
};

/** A file the shell reads once for a tool and writes back at the moments
    its saving rule names. A tree of another type than the one expected
    leaves the tool's tree as it was. A missing or broken file (a broken one
    is put aside and reported) leaves a replaced tree as it was and empties
    one filled in place, as an empty file of its type would. */
struct StateFile
{
    juce::String name; ///< "state.xml"
    StateFolder folder = StateFolder::state;
    /** The tree type the file must hold. None: with fillInPlace the tool's
        tree's own type, with replace any type. */
    juce::Identifier type;
    /** Properties that hold JSON text the tool parses later: a file with
        one that does not parse is put aside as a broken file is, instead of
        failing every time the tool opens. */
    std::vector<juce::Identifier> jsonFields;
    StateReading reading = StateReading::fillInPlace;
    StateSaving saving = StateSaving::onClose;
    /** Runs after the read; found: the file was there before it. */
    std::function<void (bool found)> afterRead;
    /** Runs before each write, the one at the tool's end included (a
        window recording its placement in the tree). */
    std::function<void()> beforeWrite;
    /** What is written in place of the tool's tree (a copy without a
        secret, say); the tree itself when empty. */
    std::function<juce::ValueTree (juce::ValueTree)> toWrite;
};

/** A tool's further window: the one slot type (ui/gadget/SecondaryWindow.h). */
template <typename W>
using SecondaryWindow = gadget::SecondaryWindow<W>;

/** The shape every tool shares, over its state, its files and its window.

    - The state: a value-tree wrapper (State::getTree()) read once from its
      file in the tool's state folder, just before the first opening, and
      (unless its StateFile says replace) in place, so that everything that
      shares the tree sees it: what the tool does comes after that opening.
      Never in the constructor: a tool made only for the installers reads
      and writes nothing. Further files (preferences, a library) are declared
      beside it and read and written with it. Only files that were read are
      written back, so a tool that never opened does not replace the user's
      files with defaults.
    - The end: endLife (the product manager calls it before destroying the
      tool, and LiveTool's destructor) runs while the tool is whole: the
      tool's onEnding, then the files its saving rules write at the end,
      each after its beforeWrite, then the window is deleted.
    - The window: one at a time, placed from the state (a maximized gadget
      stays maximized), shown on top; closing takes it off the screen at
      once and deletes it once the handler that closed it (its own close
      button, say) has returned.
    - Further windows: SecondaryWindow slots, declared after the members
      their windows refer to.
    - Callbacks handed to other objects (timers, windows, the message
      queue) do nothing once the tool has gone: whileAlive. Replies to
      sendAction are already guarded by Product.
    - Files the user picks or the host names: files(), the one chooser of
      the tool (guarded as whileAlive guards, gone with the window) and the
      answers its views are given about paths (isFile, isFolder), so that
      no view asks the disk itself.

    What stays in a tool is what the tool does. Message thread only. */
template <typename State, typename Window>
class ToolShell : public Product
{
public:
    ~ToolShell() override
    {
        // Normally gone already with endLife; a last resort for a tool
        // destroyed without it.
        deleteWindowNow();
    }

    /** Ends the tool while it is whole; later calls do nothing. */
    void endLife() final
    {
        if (std::exchange (ended, true))
            return;
        onEnding();
        shellFiles.dismissChooser();
        const bool windowOpen = window != nullptr;
        if (stateRead)
            for (auto& kept : declaredFiles)
                if (writesAtTheEnd (kept.file.saving, windowOpen))
                    writeFile (kept);
        deleteWindowNow();
    }

    /** True for the tools whose open window keeps the kit running (their
        facts say so) while that window is open. */
    bool isInterfaceOpen() const override { return getFacts().windowKeepsKit && window != nullptr; }

    State getState() const { return state; }
    Window* getWindow() const { return window.get(); }

protected:
    /** stateFileName: the file in the tool's state folder ("state.xml"). */
    explicit ToolShell (juce::String stateFileName, StateSaving whenToSave = StateSaving::onClose)
        : ToolShell (StateFile { .name = std::move (stateFileName), .saving = whenToSave })
    {
    }

    /** The state file, declared in full. With replace, the file's tree
        becomes the state (State (tree)), for a tool whose state nothing else
        shares before it is read. */
    explicit ToolShell (StateFile stateFile)
    {
        declaredFiles.push_back ({ std::move (stateFile), {}, nullptr });
    }

    /** Declares a further file, read and written with the state, on the
        tool's tree: filled in place, or (replace) reassigned to the file's
        tree. Call from the tool's constructor; the tree must live as long
        as the tool (the shell keeps a handle to it for the write on exit). */
    void declareFile (StateFile file, juce::ValueTree& tree)
    {
        declaredFiles.push_back ({ std::move (file), tree, &tree });
    }

    /** Runs first in endLife: stops what would reach the window or the
        files while they go (timers, trackers, workers, further windows). */
    virtual void onEnding() {}

    /** Declares a file the tool keeps beside its declared trees (a log, a
        count record, a template, a folder of presets): one plain file name
        in the tool's state or preferences folder, so that every file a tool
        keeps is named in its product class. The handle goes to the objects
        that read and write the file; its folder is asked at each use, and
        it names nowhere once the tool has gone. Call from the constructor. */
    text::KeptFile declareKeptFile (const juce::String& name, StateFolder folder, text::KeptFile::Rules rules = {})
    {
        auto kept = text::KeptFile::make ([this, alive = getLifetimeToken(), folder]
                                          {
                                              if (alive.expired())
                                                  return juce::File();
                                              return folderOf (folder, false);
                                          },
                                          name,
                                          rules);
        jassert (kept.ok()); // a tool names its own files: a plain name
        return kept.valueOr ({});
    }

    /** Writes the files written when the window closes, when they were read. */
    void writeState()
    {
        if (stateRead)
            for (auto& kept : declaredFiles)
                if (writesOnClose (kept.file.saving))
                    writeFile (kept);
    }

    /** Replaces the window shown (the old one is released later), places
        the new one from the state and shows it on top. A window that is
        neither a gadget nor a standard window places itself; the shell
        shows it. Returns the window shown. */
    Window& showWindow (std::unique_ptr<Window> next)
    {
        auto& shown = adoptWindow (std::move (next));
        placeAndShow (shown);
        return shown;
    }

    /** Replaces the window (the old one is released later) without placing
        or showing it: for a window that places and shows itself when built. */
    Window& adoptWindow (std::unique_ptr<Window> next)
    {
        gadget::releaseLater (window);
        window = std::move (next);
        return *window;
    }

    /** Gives a window that is sized from its view (getViewWidth and
        getViewHeight) its place: at the saved corner, else centred. Call
        before showWindow. */
    static void placeAtOrCentre (Window& next, std::optional<juce::Point<int>> savedCorner)
    {
        const int w = next.getViewWidth(), h = next.getViewHeight();
        if (savedCorner)
            next.setBounds (savedCorner->x, savedCorner->y, w, h);
        else
            next.centreWithSize (w, h);
    }

    /** Shows the window unless one is open (it then stays where it is): at
        the saved corner, else centred, with its close button closing it.
        make builds the window only when it is needed. */
    template <typename Make>
    void showPlacedOnce (std::optional<juce::Point<int>> savedCorner, Make make)
    {
        if (window != nullptr)
            return;
        std::unique_ptr<Window> next = make();
        placeAtOrCentre (*next, savedCorner);
        next->onClose = [this] { closeWindow(); };
        showWindow (std::move (next));
    }

    /** Writes the files written on close (the state unless it is written
        only on exit) and releases the window later; nothing happens without
        a window. Usually called from the window's own close button. */
    void closeWindow()
    {
        if (window == nullptr)
            return;
        shellFiles.dismissChooser();
        writeState();
        gadget::releaseLater (window);
    }

    /** closeWindow, then asks the kit to end the tool (on a later turn):
        for a tool whose closed window ends it. */
    void closeWindowAndEnd()
    {
        closeWindow();
        requestShutdown();
    }

    /** Writes now the declared file that holds `tree` (the state's tree or
        one given to declareFile): for a file the tool writes as it changes.
        A tree no file holds writes nothing, and nothing is written before
        the files were read, so the user's file is never replaced by
        defaults. */
    void saveNow (const juce::ValueTree& tree)
    {
        if (! stateRead)
            return;
        for (auto& kept : declaredFiles)
            if (treeOf (kept) == tree)
            {
                writeFile (kept);
                return;
            }
    }

    /** Places the window shown again from the state and brings it to the
        front, as showWindow did; nothing happens without a window. */
    void showWindowAgain()
    {
        if (window != nullptr)
            placeAndShow (*window);
    }

    /** Takes the window off the screen and deletes it at once: for a tool
        whose window refers to members the tool destroys before the shell. */
    void deleteWindowNow()
    {
        shellFiles.dismissChooser();
        if (window != nullptr)
            window->removeFromDesktop();
        window.reset();
    }

    /** fn, made to do nothing once the tool has gone. */
    template <typename Fn>
    auto whileAlive (Fn fn) const
    {
        return [alive = getLifetimeToken(), fn = std::move (fn)] (auto&&... args)
        {
            if (! alive.expired())
                fn (std::forward<decltype (args)> (args)...);
        };
    }

    /** The tool's files port: its chooser, and what a path names. */
    ToolFiles& files() { return shellFiles; }

    State state;

private:
    void beforeFirstOpening() final { readStateOnce(); }

    /** Reads every declared file, the first time only. */
    void readStateOnce()
    {
        if (std::exchange (stateRead, true))
            return;
        for (auto& kept : declaredFiles)
            if (kept.file.saving != StateSaving::never)
                readFile (kept);
    }

    void placeAndShow (Window& shown)
    {
        if constexpr (std::is_base_of_v<Gadget2, Window>)
            ShellHelpers::showGadget (shown, GadgetState (state.getTree()));
        else if constexpr (std::is_base_of_v<StandardWindow, Window>)
            ShellHelpers::showStandardWindow (shown, GadgetState (state.getTree()));
        else
        {
            shown.addToDesktop (0);
            shown.setAlwaysOnTop (true);
            shown.setVisible (true);
        }
    }

    juce::File pathOf (const StateFile& file) { return folderOf (file.folder, true).getChildFile (file.name); }

    /** The folder; the tool's preferences folder made first when asked. */
    juce::File folderOf (StateFolder folder, bool makePreferences)
    {
        switch (folder)
        {
            case StateFolder::state:
                return getStateDir();
            case StateFolder::preferences:
                return makePreferences ? getOrCreatePreferencesDir() : getPreferencesDir();
            case StateFolder::kitPreferences:
                return getPreferencesDir().getParentDirectory();
        }
        return {};
    }

    static bool writesOnClose (StateSaving saving)
    {
        return saving == StateSaving::onClose || saving == StateSaving::onCloseAndOnExit || saving == StateSaving::onCloseAndOnExitWhileOpen;
    }

    static bool writesAtTheEnd (StateSaving saving, bool windowOpen)
    {
        return saving == StateSaving::onExit || saving == StateSaving::onCloseAndOnExit
            || (saving == StateSaving::onCloseAndOnExitWhileOpen && windowOpen);
    }

    struct KeptFile
    {
        StateFile file;
        juce::ValueTree tree;              // the tree written (not the state's: that is the state)
        juce::ValueTree* replaced;         // the tool's tree a replace reassigns; null for the state
    };

    bool isStateFile (const KeptFile& kept) const { return &kept == &declaredFiles.front(); }
    juce::ValueTree treeOf (const KeptFile& kept) const { return isStateFile (kept) ? state.getTree() : kept.tree; }

    void readFile (KeptFile& kept)
    {
        const auto& file = kept.file;
        const bool found = pathOf (file).existsAsFile();
        auto target = treeOf (kept);
        // Filled in place, a file that gives no tree fills the tool's with an empty one.
        const auto type = file.type.isValid() ? file.type : target.getType();
        juce::ValueTree read;
        if (file.reading == StateReading::fillInPlace)
            read = juce::ValueTree (type);
        const auto check = file.jsonFields.empty() ? text::StateCheck() : text::jsonPropertiesCheck (file.jsonFields);
        ShellHelpers::retrieve (*this, read, pathOf (file), check);

        if (file.reading == StateReading::fillInPlace)
        {
            if (read.hasType (type))
                target.copyPropertiesAndChildrenFrom (read, nullptr);
        }
        else if (read.isValid() && (! file.type.isValid() || read.hasType (file.type)))
        {
            if (isStateFile (kept))
                state = State (read);
            else
                *kept.replaced = kept.tree = read;
        }
        if (isStateFile (kept) && ! state.getTree().isValid())
            state = State();

        if (file.afterRead)
            file.afterRead (found);
    }

    void writeFile (KeptFile& kept)
    {
        if (kept.file.beforeWrite)
            kept.file.beforeWrite();
        const auto tree = kept.file.toWrite ? kept.file.toWrite (treeOf (kept)) : treeOf (kept);
        // Written only as it will be read: the same check of its JSON texts.
        const auto check = kept.file.jsonFields.empty() ? text::StateCheck() : text::jsonPropertiesCheck (kept.file.jsonFields);
        ShellHelpers::store (*this, pathOf (kept.file), tree, check, kept.file.folder != StateFolder::state);
    }

    std::vector<KeptFile> declaredFiles;
    bool stateRead = false;
    bool ended = false;
    // Before the window, so that a view handed the port never outlives it.
    ShellFiles shellFiles { getLifetimeToken(), [this]() -> const KitServices& { return getServices(); } };
    std::unique_ptr<Window> window;
};
