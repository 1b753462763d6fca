#pragma once

#include "tests/hosts/manuscript/Limits.h"
#include "tests/hosts/manuscript/TypeRegistry.h"

#include <functional>
#include <map>

namespace manuscript
{
class FakeScore;
class FakeBar;

/** How the stand-in Sibelius presents itself to the plug-ins it runs. */
struct HostOptions
{
    /** The user's Sibelius folder; empty for the platform's place for it. */
    juce::File userSibeliusFolder;

    /** Sibelius.ProgramVersion. */
    int programVersion = 20250;

    /** Sibelius.OSVersionString: the plug-ins tell Mac from Windows by it. */
    juce::String osVersionString = "Mac OS X 14.5";

    Limits limits;

    /** When set, LaunchApplication calls it (after recording the path) and
        answers what it answers; a test sets it to really start the kit. */
    std::function<bool (const juce::String& path)> launcher;
};

/** A file that a plug-in read or wrote, and how. */
struct FileTouch
{
    juce::String path;
    juce::String action; // "created", "appended", "read", "folder created"
};

/** An entry AddToPluginsMenu put into the plug-ins menu. */
struct MenuEntry
{
    juce::String plugin;
    juce::String text;
    juce::String method;
};

/** What the plug-ins did that a user would see: message boxes, launched
    programs, trace lines, menu entries, the files they touched and the
    commands they executed. */
struct HostRecord
{
    std::vector<juce::String> messageBoxes;
    std::vector<juce::String> launches;
    std::vector<juce::String> traces;
    std::vector<MenuEntry> menuEntries;
    std::vector<FileTouch> files;
    std::vector<juce::String> executed; // Sibelius.Execute's commands, in order
    // What plug-ins asked of what the stand-in does not hold, each as the
    // member and its arguments ("Score.OptimizeStaffSpacing", "Bar.Respace
    // 3"): the layout, the view, printing and Live Tempo; what they gave
    // the screen reader; and the plug-ins they ran (Plugin.Run).
    std::vector<juce::String> actions;
    std::vector<juce::String> spoken;
    std::vector<juce::String> pluginRuns;
};

/** The state of one stand-in Sibelius: its options, the open score, the
    record of what plug-ins did, the object types it models, and every object
    plug-ins made (so that cycles between them end with the host). */
class Host
{
public:
    explicit Host (HostOptions options);
    ~Host();

    Host (const Host&) = delete;
    Host& operator= (const Host&) = delete;

    const HostOptions& getOptions() const { return options; }
    const Limits& getLimits() const { return options.limits; }
    HostRecord& getRecord() { return record; }
    TypeRegistry& getTypes() { return types; }
    const TypeRegistry& getTypes() const { return types; }

    /** The folder Sibelius.GetUserSibeliusFolder() names. */
    juce::File getUserSibeliusFolder() const;

    /** Sibelius.ActiveScore; null when no score is open. */
    const std::shared_ptr<FakeScore>& getActiveScore() const { return activeScore; }
    void setActiveScore (std::shared_ptr<FakeScore> score) { activeScore = std::move (score); }

    /** Runs after Sibelius.Execute recorded a command: a test makes the
        command do what it needs (an undo that changes the score). */
    std::function<void (const juce::String& command)> onExecute;

    /** Sibelius.Plugins and Sibelius.HouseStyles (FakeScoreCommands.cpp):
        each installed plug-in's menu name and file name with its extension,
        and the house styles offered, as a test gives them. */
    struct InstalledPlugin
    {
        juce::String menuName;
        juce::String fileName;
    };
    std::vector<InstalledPlugin> installedPlugins;
    juce::StringArray houseStyles;
    // Sibelius.Cmd (FakeScoreCommands.cpp): command ids by display name, as a test gives them.
    std::map<juce::String, juce::String> commandIds;
    // Scores opened beside the active one. Sibelius.Open asks describeScore
    // for the score at a path (null: it cannot be opened); openScores holds
    // every open score in the order opened; clipboard holds what
    // Selection.Copy took, staff by staff, bar by bar.
    std::function<std::shared_ptr<FakeScore> (const juce::String& path)> describeScore;
    std::vector<std::shared_ptr<FakeScore>> openScores;
    std::vector<std::vector<std::shared_ptr<FakeBar>>> clipboard;

    // The stand-in's own clock, in milliseconds: it moves only when a test
    // moves it, so a plug-in's stop watches (Sibelius.ResetStopWatch and
    // GetElapsed...) read what the test says; the stop watches' starts.
    int64_t clockMilliseconds = 0;
    std::map<int, int64_t> stopWatches;
    // Sibelius.RandomNumber's generator, seeded by RandomSeed.
    uint32_t randomState = 1;
    // The view in front (Sibelius.GetCurrentScoreViewType), the file or
    // folder the user picks in a chooser (empty: the user cancels), the font
    // families installed, the symbols by name (Score.SymbolIndex), the
    // command names of each category and whether Live Tempo records.
    int viewType = 0;
    juce::String pickedFile;
    juce::StringArray fontFamilies { "Arial", "Helvetica", "Times New Roman", "Opus Std", "Opus Text Std" };
    std::map<juce::String, int> symbols;
    std::map<juce::String, juce::StringArray> commandCategories;
    bool liveTempoRecording = false;
    /** Plugin.Run of an installed plug-in: runs that plug-in's Run method
        when the session has it loaded (Session sets this), answering what
        it returns; null when it has none. */
    std::function<Value (const juce::String& plugin, const Value& argument)> runPlugin;
    /** Plugin.MethodExists and DataExists: whether the loaded plug-in of that
        name defines the method (or the datum; Session sets this). */
    std::function<bool (const juce::String& plugin, const juce::String& member, bool method)> pluginHas;

    /** Makes an object for a plug-in and keeps track of it. */
    template <typename T, typename... Args>
    std::shared_ptr<T> make (Args&&... args)
    {
        auto object = std::make_shared<T> (std::forward<Args> (args)...);
        track (object);
        return object;
    }

    /** Notes that a plug-in read or wrote a file. */
    void touch (const juce::File& file, const juce::String& action);

private:
    void track (const ObjectPtr& object);

    HostOptions options;
    HostRecord record;
    TypeRegistry types;
    std::shared_ptr<FakeScore> activeScore;
    std::vector<std::weak_ptr<Object>> made;
    size_t pruneAt = 1024;
};
} // namespace manuscript
