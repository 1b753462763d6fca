/*
 * Gives a type registry the Sibelius object, the Folder object and the global constants that
 * plug-ins use by name. The members are lambdas that keep nothing themselves: settings, limits and
 * the record of what a plug-in did are reached through the Host passed to a call. Methods that
 * need a file path check it first, leave the work to TextFileIO or juce::File, and report changes
 * to host.touch only after success. Unusable arguments and oversized files throw a ScriptError,
 * whereas a failed file operation is answered as false or null. Folder is looked up by name when a
 * method runs, so it may be registered after Sibelius.
 */
#include "tests/hosts/manuscript/SibeliusTypes.h"

#include "tests/hosts/manuscript/Array.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/TextFileIO.h"

#include <cmath>

namespace manuscript
{
namespace
{
using Args = std::vector<Value>;

// juce::File is meant to be built from absolute paths, so a relative one stops here with an error
// naming the calling method. args[index] is not bounds-checked: callers pass only positions below
// the minimum count they register.
juce::File pathArgument (const Args& args, size_t index, const juce::String& where)
{
    const auto path = ops::toText (args[index], where);
    if (! juce::File::isAbsolutePath (path))
        throw ScriptError (where + " needs a full path, not '" + path + "'");
    return juce::File (path);
}

// The flag is optional, so a list too short to reach index means false. A value that is present
// must be a boolean; nothing is converted, and a number throws.
bool unicodeArgument (const Args& args, size_t index, const juce::String& where)
{
    if (args.size() <= index)
        return false;
    if (! args[index].isBoolean())
        throw ScriptError (where + " takes true or false as its Unicode flag, not " + args[index].describe());
    return args[index].getBoolean();
}

Value appendText (Host& host, const Args& args, const juce::String& where, bool addLineBreak)
{
    const auto file = pathArgument (args, 0, where);
    auto text = ops::toText (args[1], where);
    if (addLineBreak)
        text << "\n";
    // The flag is evaluated before append starts, so a bad one throws while the file is still
    // unchanged.
    const bool ok = TextFileIO::append (file, text, unicodeArgument (args, 2, where));
    if (ok)
        host.touch (file, "appended");
    return Value::boolean (ok);
}

// Each call builds a new model, so asking twice for one folder gives two separate objects with
// equal names.
Value folderValue (Host& host, const juce::String& name)
{
    return host.getTypes().wrap ("Folder", std::make_shared<FolderModel> (name));
}
} // namespace

void registerSibeliusTypes (TypeRegistry& types)
{
    types.add ("Sibelius")
        .property<SibeliusModel> ("ProgramVersion", [] (Host& host, SibeliusModel&) { return Value::integer (host.getOptions().programVersion); })
        .property<SibeliusModel> ("PathSeparator", [] (Host&, SibeliusModel&) { return Value::text ("/"); })
        .property<SibeliusModel> ("OSVersionString", [] (Host& host, SibeliusModel&) { return Value::text (host.getOptions().osVersionString); })
        .property<SibeliusModel> ("ActiveScore", [] (Host& host, SibeliusModel&) { return host.getTypes().wrap ("Score", host.getActiveScore()); })
        .method<SibeliusModel> ("Execute", 1, 1, [] (Host& host, SibeliusModel&, Args& args) {
            const auto command = ops::toText (args[0], "Sibelius.Execute");
            // Recorded before the hook runs, so the command stays on record even if the hook
            // throws.
            host.getRecord().executed.push_back (command);
            if (host.onExecute)
                host.onExecute (command);
            return Value::boolean (true); })
        .method<SibeliusModel> ("MessageBox", 1, 1, [] (Host& host, SibeliusModel&, Args& args) {
            host.getRecord().messageBoxes.push_back (ops::toText (args[0], "Sibelius.MessageBox"));
            return Value();
        })
        .method<SibeliusModel> ("LaunchApplication", 1, 1, [] (Host& host, SibeliusModel&, Args& args) {
            const auto path = ops::toText (args[0], "Sibelius.LaunchApplication");
            host.getRecord().launches.push_back (path);
            const auto& launcher = host.getOptions().launcher;
            // Without a launcher the launch counts as successful; the null test comes first so
            // that an empty launcher is never called.
            return Value::boolean (launcher == nullptr || launcher (path));
        })
        .method<SibeliusModel> ("CreateTextFile", 1, 1, [] (Host& host, SibeliusModel&, Args& args) {
            const auto file = pathArgument (args, 0, "Sibelius.CreateTextFile");
            const bool ok = TextFileIO::createEmpty (file);
            if (ok)
                host.touch (file, "created");
            return Value::boolean (ok);
        })
        .method<SibeliusModel> ("AppendTextFile", 2, 3, [] (Host& host, SibeliusModel&, Args& args) {
            return appendText (host, args, "Sibelius.AppendTextFile", false);
        })
        .method<SibeliusModel> ("AppendLineToFile", 2, 3, [] (Host& host, SibeliusModel&, Args& args) {
            return appendText (host, args, "Sibelius.AppendLineToFile", true);
        })
        .method<SibeliusModel> ("ReadTextFile", 1, 2, [] (Host& host, SibeliusModel&, Args& args) {
            const auto file = pathArgument (args, 0, "Sibelius.ReadTextFile");
            const bool unicode = unicodeArgument (args, 1, "Sibelius.ReadTextFile");
            // Checked here although readLines has the same bound: readLines would only answer
            // nothing, which a plug-in sees as null, while this error names the limit that was
            // passed.
            const auto& limit = host.getLimits().maxFileBytes;
            if (file.getSize() > limit.value)
                throw ScriptError ("Sibelius.ReadTextFile: " + file.getFullPathName() + " is larger than the limit " + limit.name);
            const auto lines = TextFileIO::readLines (file, unicode, limit.value);
            // Null means the file could not be read. An empty file read without the Unicode flag
            // gives an empty array instead.
            if (! lines)
                return Value();
            host.touch (file, "read");
            auto array = host.make<Array>();
            for (const auto& line : *lines)
                array->elements.push_back (Value::text (line));
            return Value::object (array);
        })
        .method<SibeliusModel> ("FileExists", 1, 1, [] (Host&, SibeliusModel&, Args& args) {
            return Value::boolean (pathArgument (args, 0, "Sibelius.FileExists").existsAsFile());
        })
        .method<SibeliusModel> ("FolderExists", 1, 1, [] (Host&, SibeliusModel&, Args& args) {
            return Value::boolean (pathArgument (args, 0, "Sibelius.FolderExists").isDirectory());
        })
        .method<SibeliusModel> ("CreateFolder", 1, 1, [] (Host& host, SibeliusModel&, Args& args) {
            const auto folder = pathArgument (args, 0, "Sibelius.CreateFolder");
            // A folder that is already there counts as success but is not reported to host.touch,
            // since nothing changed.
            if (folder.isDirectory())
                return Value::boolean (true);
            // createDirectory would also create missing parents, so the parent is required first.
            // As directories were handled above, exists() can only mean that something else, such
            // as a file, occupies the path.
            if (! folder.getParentDirectory().isDirectory() || folder.exists())
                return Value::boolean (false);
            const bool ok = folder.createDirectory().wasOk();
            if (ok)
                host.touch (folder, "folder created");
            return Value::boolean (ok);
        })
        .method<SibeliusModel> ("GetFolder", 1, 1, [] (Host& host, SibeliusModel&, Args& args) {
            // The text is neither checked for being a full path nor looked up on disk. The name
            // gets a closing slash if it lacks one: "/a/b" becomes "/a/b/", and "/a/b/" stays as
            // it is.
            auto name = ops::toText (args[0], "Sibelius.GetFolder");
            if (! name.endsWithChar ('/'))
                name << "/";
            return folderValue (host, name);
        })
        .method<SibeliusModel> ("GetUserSibeliusFolder", 0, 0, [] (Host& host, SibeliusModel&, Args&) {
            return folderValue (host, host.getUserSibeliusFolder().getFullPathName());
        });

    types.add ("Folder")
        .property<FolderModel> ("Name", [] (Host&, FolderModel& f) { return Value::text (f.name); });

    // Named constants of the object model, family by family as the host
    // model lists them. Their values are the runner's own; plug-ins only pass
    // them back to Sibelius and compare them with each other.
    int value = 1;
    // The counter runs on across families, so families of two and three names get 1 to 2 and 3 to
    // 5. addConstant overwrites, so the vocabulary loop must stay after this one: a name found in
    // both then ends up with the host's value.
    for (const auto& [family, names] : HostMembers::get().getConstantFamilies())
        for (const auto& constant : names)
            types.addConstant (constant, Value::integer (value++));

    // The named numbers the host's vocabularies list (AccentArtic,
    // CrossNoteStyle, NoBeam, TupletLeft, SpecialBarlineTick ...) hold the
    // host's own values, as the assistant's scripts pass them.
    for (const auto* slice : { "articulations", "noteheadStyles", "beams", "tupletStyles", "barlineTypes", "accidentals", "accidentalStyles" })
        for (const auto& [constant, number] : HostMembers::get().valueSlice (slice))
            types.addConstant (constant, number == std::floor (number) ? Value::integer ((int64_t) number) : Value::real (number));
}
} // namespace manuscript
