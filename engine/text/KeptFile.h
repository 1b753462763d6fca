#pragma once

#include "engine/text/OutsideText.h"
#include "lang/Limit.h"
#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace text
{
/** A file a tool keeps beside its state (a log, a count record, a
    template, a folder of presets), named by one plain file name in a folder
    the kit gives. It is read within its limit and written only through the
    platform's safe writer: a new file renamed over the old one (a failed
    write leaves the old file; a link at the path is replaced, never
    followed), or a line appended without following a link. A log past its
    limit moves to its name + ".1" before the next line, replacing an older
    ".1". A handle is a value: copies name the same file. Message thread. */
class KeptFile
{
public:
    /** Where the file lies, asked at every use: a tool learns its folders
        only once the kit has handed it its places. An invalid File means
        nowhere, and every write is refused. */
    using FolderSource = std::function<juce::File()>;

    struct Rules
    {
        /** The largest file read whole. */
        lang::Limit<juce::int64> readLimit = maxStateFileBytes;
        /** A log: a file larger than this many bytes moves to name + ".1"
            before the next line is appended; 0 never moves it. */
        juce::int64 rotateAbove = 0;
    };

    /** Names no file: reads give nothing, writes are refused. */
    KeptFile() = default;

    /** The file `name` in the folder the source gives; refused unless the
        name is one plain file name (isPlainName). */
    static lang::Outcome<KeptFile> make (FolderSource folder, const juce::String& name, Rules rules);
    static lang::Outcome<KeptFile> make (FolderSource folder, const juce::String& name);

    /** The same in a folder known now. */
    static lang::Outcome<KeptFile> in (const juce::File& folder, const juce::String& name, Rules rules);
    static lang::Outcome<KeptFile> in (const juce::File& folder, const juce::String& name);

    /** True for a name that stays inside its folder: not empty, not "." or
        "..", and without a "/" or a "\". */
    static bool isPlainName (const juce::String& name);

    /** A file inside this one taken as a folder (a preset in "Presets"),
        with the same rules; refused unless the name is plain. */
    lang::Outcome<KeptFile> child (const juce::String& name) const;

    bool isNamed() const { return fileName.isNotEmpty(); }
    const juce::String& getName() const { return fileName; }

    /** Where the file lies, to show it or hand it to the host, never to
        write it; an invalid File while the folder is unknown. */
    juce::File path() const;

    /** The text, decoded by its byte-order mark. Missing: an empty text. */
    lang::Outcome<juce::String> readText() const;

    /** Replaces the file whole with the text in UTF-8, every line break as
        CR LF (as the kit's text files are written). Answers the file. */
    lang::Outcome<juce::File> replaceText (const juce::String& text) const;

    /** As replaceText, refused when something is at the path already. */
    lang::Outcome<juce::File> createText (const juce::String& text) const;

    /** Replaces the file whole with the bytes. More bytes than readLimit,
        which its reader would refuse, are refused by that limit's name, and
        the old file stays. */
    lang::Outcome<juce::File> replaceBytes (const void* data, size_t size) const;

    /** Appends the line in UTF-8 and a line feed, moving a file past its
        rotateAbove to name + ".1" first (a failed move appends to the file
        as it is). A line that would take the file past readLimit is
        refused by that limit's name. */
    lang::Outcome<juce::File> appendLine (const juce::String& line) const;

    /** Makes the file as a folder when it is missing (a folder of presets);
        a link the user made to a folder elsewhere is kept. */
    lang::Outcome<juce::File> createFolder() const;

    /** Removes the file, or a link at its path (never what the link points
        at); nothing there is no failure, a folder is left and refused. */
    lang::Outcome<juce::File> remove() const;

private:
    KeptFile (FolderSource source, juce::String name, Rules rules);
    lang::Outcome<juce::File> placed() const;

    FolderSource folder;
    juce::String fileName;
    Rules rules;
};
} // namespace text
