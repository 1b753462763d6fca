// tvrdrv: Tovrin's cache model from the command line, JSON out.

#include "platform/ProcessProbe.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"

#include "tests/tools/support/DriverSupport.h"

#include <iostream>

namespace
{
const qvdrv::Driver driver { "tvrdrv", "usage: tvrdrv <subcommand> ...\n"
                                       "  list <engine-folder>\n"
                                       "      every plug-in of both formats, as the tool lists them, with the links set aside\n"
                                       "      and the cache files a change would refuse to rewrite\n"
                                       "  plan <blacklist|restore> <engine-folder> <key>...\n"
                                       "      the new texts of each format's two files, what the plan removes or restores,\n"
                                       "      and which of the files a change would refuse to rewrite\n"
                                       "  apply <blacklist|restore> <engine-folder> <key>...\n"
                                       "      carries the change out (refused while Sibelius runs), then the result and the list,\n"
                                       "      with the links set aside and the files a change would refuse, as list says them\n" };

// Returns the exit code as well, so that callers can report a problem and leave in one statement.
int fail (const juce::String& message) { return driver.fail (message); }

// Keeps the order of the array it is given, so the JSON lists the plug-ins as the catalogue does.
juce::var pluginsJson (const juce::Array<tvr::PluginInfo>& plugins)
{
    juce::Array<juce::var> out;
    for (const auto& p : plugins)
    {
        // The object is reference counted: wrapping it in a var below takes ownership, so nothing
        // here deletes it.
        auto* o = new juce::DynamicObject();
        o->setProperty ("key", p.key);
        o->setProperty ("path", p.path);
        o->setProperty ("name", p.name);
        o->setProperty ("vendor", p.vendor);
        o->setProperty ("format", p.format == tvr::PluginInfo::au ? "AU" : "VST");
        o->setProperty ("blacklisted", p.blacklisted);
        // Three answers are possible: true, false, or null when the catalogue has no load result
        // for the plug-in.
        o->setProperty ("loaded", p.loaded ? juce::var (*p.loaded) : juce::var());
        out.add (juce::var (o));
    }
    return out;
}

// One shape for both kinds of plan and both formats. Only the name of the key list changes,
// "removedKnown" or "restoredKeys". The two texts are of the same type and come filter first, so
// swapped arguments would compile unnoticed.
juce::var texts (const juce::String& filter, const juce::String& known, const juce::StringArray& keys, const char* keysName, const juce::StringArray& errors, const juce::StringArray& refused)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("filterText", filter);
    o->setProperty ("knownText", known);
    o->setProperty (keysName, keys);
    o->setProperty ("errors", errors);
    o->setProperty ("refused", refused);
    return juce::var (o);
}

// What a change would refuse of the two files, as the catalogue found it.
juce::StringArray refusedOf (const tvr::PloguePluginCatalogMgr& catalogue, const juce::File& filter, const juce::File& known)
{
    // A refusal starts with the full path of its file and a colon. The colon belongs to the match:
    // without it, "/e/vst_x64.cache" would also claim a message about "/e/vst_x64.cache.old".
    juce::StringArray refused;
    for (const auto& why : catalogue.getRefusals())
        if (why.startsWith (filter.getFullPathName() + ":") || why.startsWith (known.getFullPathName() + ":"))
            refused.add (why);
    return refused;
}

void print (const juce::var& v) { qvdrv::printJson (v); }

// Reads the catalogue, splits the keys by format and prints what each format's planner answers,
// without calling the catalogue's apply or restore. It returns 0 even when a plan has errors or
// refusals, so a caller has to look for them in the JSON.
int plan (const juce::String& kind, const tvr::PloguePathsSvc& paths, const juce::StringArray& keys)
{
    tvr::PloguePluginCatalogMgr catalogue (paths);
    catalogue.refresh();
    // Filled by splitSelection(), since each format has its own planner and its own pair of files.
    juce::StringArray vstKeys, auKeys;
    catalogue.splitSelection (keys, vstKeys, auKeys);
    const auto store = paths.getRestorableStoreFile();
    const auto vRefused = refusedOf (catalogue, paths.getVstCaches().filter, paths.getVstCaches().known);
    const auto aRefused = refusedOf (catalogue, paths.getAuCaches().filter, paths.getAuCaches().known);
    auto* o = new juce::DynamicObject();
    if (kind == "blacklist")
    {
        // The VST planner takes only the store here, while the AU one is given both backup folders
        // as well.
        const auto v = tvr::VstCacheSvc::planBlacklistMerge (paths.getVstCaches(), vstKeys, store);
        const auto a = tvr::AuCacheSvc::planAuBlacklistMerge (paths.getAuCaches(), auKeys, store, paths.getBackupsDir(), paths.getLegacyBackupsDir());
        juce::StringArray vRemoved, aRemoved;
        // Of each removed entry only its raw cache line is printed.
        for (const auto& r : v.removedKnown)
            vRemoved.add (r.rawLine);
        for (const auto& r : a.removedKnown)
            aRemoved.add (r.rawLine);
        o->setProperty ("vst", texts (v.filterText, v.knownText, vRemoved, "removedKnown", v.errors, vRefused));
        o->setProperty ("au", texts (a.filterText, a.knownText, aRemoved, "removedKnown", a.errors, aRefused));
    }
    else
    {
        const auto v = tvr::VstCacheSvc::planRestore (paths.getVstCaches(), vstKeys, store, paths.getBackupsDir(), paths.getLegacyBackupsDir());
        const auto a = tvr::AuCacheSvc::planAuRestore (paths.getAuCaches(), auKeys, store, paths.getBackupsDir(), paths.getLegacyBackupsDir());
        // No errors are passed for a restore; the empty list keeps "errors" in the output, so both
        // kinds can be read the same way.
        o->setProperty ("vst", texts (v.filterText, v.knownText, v.restoredKeys, "restoredKeys", {}, vRefused));
        o->setProperty ("au", texts (a.filterText, a.knownText, a.restoredKeys, "restoredKeys", {}, aRefused));
    }
    print (juce::var (o));
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const auto args = qvdrv::argumentsOf (argc, argv, 1);
    const auto command = args[0];
    // Answered before the folder is looked for, since help needs none.
    if (command == "help")
    {
        std::cout << driver.usage;
        return 0;
    }

    // Started by a test, the driver asks only about the processes started
    // below it, as a kit process does.
    if (const auto startedBelow = platform::processesBelowFromEnvironment(); startedBelow > 0)
        platform::setProcessTable (platform::processesStartedBelow (startedBelow));

    // For "list" the folder follows the command directly; the other commands have the kind in
    // between, as in "plan restore <folder> <key>". A missing argument is empty and ends in the
    // message below, and so does a call without any command.
    const auto folderArg = command == "list" ? args[1] : args[2];
    if (folderArg.isEmpty())
        return fail ("an engine folder is needed");
    const auto folder = qvdrv::fileArgument (folderArg);
    const tvr::PloguePathsSvc paths (folder);

    // Handled before the check that the folder exists, so listing a missing folder is not refused
    // here as plan and apply are.
    if (command == "list")
    {
        tvr::PloguePluginCatalogMgr catalogue (paths);
        catalogue.refresh();
        auto* o = new juce::DynamicObject();
        o->setProperty ("plugins", pluginsJson (catalogue.plugins()));
        o->setProperty ("notices", catalogue.getNotices());
        o->setProperty ("refused", catalogue.getRefusals());
        print (juce::var (o));
        return 0;
    }

    const auto kind = args[1];
    // Checked before the command itself, so an unknown command with a wrong kind is told about the
    // kind first.
    if (kind != "blacklist" && kind != "restore")
        return fail ("blacklist or restore, not \"" + kind + "\"");
    if (! paths.exists())
        return fail ("no such folder: " + folder.getFullPathName());
    juce::StringArray keys;
    // Everything after the folder is a key. With none given the list is empty, and the command
    // still runs.
    for (int i = 3; i < args.size(); ++i)
        keys.add (args[i]);

    if (command == "plan")
        return plan (kind, paths, keys);
    if (command == "apply")
    {
        tvr::PloguePluginCatalogMgr catalogue (paths);
        catalogue.refresh();
        // What the listing before the change set aside, as "list" says it;
        // what the change and the listing after it set aside is in the
        // message too.
        auto notices = catalogue.getNotices();
        // The notices were copied before this call because it can change the catalogue's own. The
        // later ones are merged in without repeating those already there.
        const bool ok = kind == "blacklist" ? catalogue.applyBlacklist (keys) : catalogue.restorePlugins (keys);
        for (const auto& notice : catalogue.getNotices())
            notices.addIfNotAlreadyThere (notice);
        auto* o = new juce::DynamicObject();
        // The result is printed whether or not the change succeeded, with the plug-ins as the
        // catalogue has them afterwards. The exit code repeats "ok", so a script can test it
        // without reading the JSON.
        o->setProperty ("ok", ok);
        o->setProperty ("message", catalogue.getLastMessage());
        o->setProperty ("plugins", pluginsJson (catalogue.plugins()));
        o->setProperty ("notices", notices);
        o->setProperty ("refused", catalogue.getRefusals());
        print (juce::var (o));
        return ok ? 0 : 1;
    }
    return fail ("unknown subcommand \"" + command + "\"");
}
