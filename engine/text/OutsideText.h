#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "platform/Clock.h"
#include "platform/TextDecoding.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// The one way into the kit for JSON and XML that comes from outside the
// process (a peer's frames, the request file, state and mailbox files,
// sidecar files, texts inside replies and scores). Both parsers count
// nesting as they read, so deep input ends in an error that names the
// limit instead of running the stack out, and bound the names, keys and
// attributes a text brings, so that their time stays in proportion to the
// text's length.
namespace text
{
/** The deepest nesting of arrays and objects, or of elements, that outside
    JSON or XML may have. */
inline constexpr lang::Limit<int> maxOutsideNesting { "maxOutsideNesting", 512 };

/** The most elements that outside XML may hold. An element costs a value
    tree node of a hundred bytes and more, so a file of empty elements
    ("<a/>") would otherwise take some thirty times its size; this keeps the
    largest state file within a few times its own. */
inline constexpr lang::Limit<int> maxOutsideElements { "maxOutsideElements", 250000 };

/** The most keys that one object of outside JSON may have, counted as
    written (a repeated key counts again). An object is a JUCE property set,
    which finds a key by a search through the keys before it, so building
    one costs the square of its keys: the kit's own objects have a few dozen
    and a store of plug-ins some hundreds. */
inline constexpr lang::Limit<int> maxOutsideKeys { "maxOutsideKeys", 1000 };

/** The most attributes that one element of outside XML may have, counted as
    written; bounded for the same reason as an object's keys. */
inline constexpr lang::Limit<int> maxOutsideAttributes { "maxOutsideAttributes", 1000 };

/** The most distinct names (keys, element and attribute names) that one
    outside JSON or XML text may bring. Each becomes a juce::Identifier, an
    insert into JUCE's one sorted string pool that moves every name after
    it, so a text of a few megabytes of new names would otherwise hold every
    thread that makes a name for minutes. The kit's own texts use a few
    hundred at most. */
inline constexpr lang::Limit<int> maxOutsideNames { "maxOutsideNames", 4096 };

/** The values that outside JSON may hold, in proportion to its length.
    A value costs a juce::var of sixteen bytes in its object or array, and
    an object or an array a node of some sixty bytes besides, so a text of
    empty objects ("[{},{},...]", three bytes each) took some twenty-four
    times its size. Each value weighs one and an object or an array
    outsideNodeWeight, and a text may hold one weight for every
    outsideBytesPerValue of its bytes, and outsideValuesInAnyText more: a
    text of empty objects or arrays is refused before it takes eight times
    its size, while the kit's own texts, written on one line, weigh less
    than half their share. */
inline constexpr int outsideNodeWeight = 4;
inline constexpr int outsideBytesPerValue = 2;
inline constexpr int outsideValuesInAnyText = 4096;

/** The bound on the weighed values of an outside JSON text of that many
    bytes, named "maxOutsideValues". */
lang::Limit<juce::int64> maxOutsideValuesFor (size_t textBytes);

/** The memory the values of an outside JSON text may take, in proportion
    to the text. The parse counts the bytes JUCE's values will hold as it
    builds them: each juce::var in its array or object, the arrays' and
    objects' own nodes and each string's storage, and every time an array
    or an object grows, the larger block it moves to while the old one is
    still held (JUCE writes through a failed allocation there, so it must
    never be asked for what the process cannot have). A text may take
    outsideMemoryPerByte bytes for each of its own, and outsideMemoryInAnyText
    more, and never more than maxOutsideMemory in all: a text of 64 MiB took
    over 2 GB before, and wrote through a failed allocation. JUCE gives the
    first member of an object or an array room for eight, so small objects
    cost most: the kit's files take a tenth of their share or less, a host's
    reply of chords (the densest of the kit's texts) some third of it, and
    what reaches the share is a text of little but tiny objects ("{"ab":0}"),
    which the value count lets by. */
inline constexpr int outsideMemoryPerByte = 24;
inline constexpr juce::int64 outsideMemoryInAnyText = 1024 * 1024;
inline constexpr lang::Limit<juce::int64> maxOutsideMemory { "maxOutsideMemory", juce::int64 (1) << 30 };

/** The bound on the memory of the values of an outside JSON text of that
    many bytes, named "maxOutsideMemory". */
lang::Limit<juce::int64> maxOutsideMemoryFor (size_t textBytes);

/** The largest files the kit reads whole, in bytes. */
inline constexpr lang::Limit<juce::int64> maxStateFileBytes { "maxStateFileBytes", 16 * 1024 * 1024 };
inline constexpr lang::Limit<juce::int64> maxMailboxFileBytes { "maxMailboxFileBytes", 16 * 1024 * 1024 };
inline constexpr lang::Limit<juce::int64> maxSidecarFileBytes { "maxSidecarFileBytes", 16 * 1024 * 1024 };
inline constexpr lang::Limit<juce::int64> maxRequestFileBytes { "maxRequestFileBytes", 64 * 1024 };

/** Parses an object or an array with the grammar of juce::JSON::parse (both
    quote styles, the same escapes and numbers, but for a "-" that ends the
    text, which is a syntax error), and the same values. A
    failure is one diagnostic with the line and column where the parse
    stopped, worded as juce::JSON words it ("1:5: error: Syntax error"). A
    text with a sequence its lead byte cannot finish (a string made from raw
    bytes, cut in the middle of a character) is refused before it is read,
    at that byte ("1:3: error: Invalid UTF-8 at byte 2"), so no reading
    steps past its end (platform::endOfWholeSequences). */
lang::Outcome<juce::var> parseOutsideJson (const juce::String& text);

/** The memory the values of an outside JSON object or array would hold
    once parsed, as parseOutsideJson counts it (its nodes, their elements'
    blocks, its strings' storage), found by reading it as parseOutsideJson
    reads it while building nothing: the same texts are taken, within the
    same limits, and the rest refused with parseOutsideJson's diagnostic.
    With a `cap` below the text's share of memory, a text whose values
    would hold more, or pass it while they grow (a growing array holds its
    old block and its new one at once), is refused by the cap's name as soon
    as they pass it. */
lang::Outcome<juce::int64> measureOutsideJson (const juce::String& text, const std::optional<lang::Limit<juce::int64>>& cap = std::nullopt);

/** What parseOutsideJson counts for the values of the JSON text of a
    value, in bytes: what they hold once read (`held`, measureOutsideJson of
    that text, for a value without a repeated key) and the most they hold
    while they are read (`most`: a growing array holds its old block and its
    new one at once), which is what a cap of measureOutsideJson bounds. */
struct OutsideJsonMemory
{
    juce::int64 held = 0, most = 0;
};

/** OutsideJsonMemory of the value, found from it without writing its text. */
OutsideJsonMemory outsideJsonMemoryOf (const juce::var& value);

/** Reads a JSON object member by member, in the order written, handing
    each key and its value to `visit`: for an object of more members than
    maxOutsideKeys (a store keyed by plug-in), which is never built as one
    juce::DynamicObject and whose keys are never made names, so its cost
    stays in proportion to its text. The values are read as parseOutsideJson
    reads them, within the same limits. A failure is one diagnostic as
    parseOutsideJson words it; the members before it have been handed on.
    The text may be held anywhere (a file's bytes, read where they lie):
    well-formed or not, it is judged as its bytes are. `sequencesWhole`: the
    caller knows that every sequence of the text is whole (it was found
    well-formed, or the kit's own decoding made it), so it is not walked
    for a cut one before it is read. */
lang::Outcome<bool> readOutsideJsonMembers (juce::CharPointer_UTF8 text, const std::function<void (const juce::String& key, juce::var value)>& visit,
                                           bool sequencesWhole = false);

/** As readOutsideJsonMembers, for a reader that needs of each member only
    a few keys of its object (a listing that shows the names a store holds):
    each member is handed on with the texts of those `fields` of its object,
    in their order, as juce::var::toString gives each ("" for one the object
    lacks), or with none (null) when its value is no object. The key and
    the texts are UTF-8, valid during the call: a string's bytes where they
    lie in the text when no escape changes them, so that a string is never
    made. Nothing else of the values is built, yet every value is read and
    counted as readOutsideJsonMembers reads it: the two take the same texts,
    and refuse the rest with the same diagnostic. */
lang::Outcome<bool> readOutsideJsonMemberFields (juce::CharPointer_UTF8 text, const std::vector<std::string_view>& fields,
                                                const std::function<void (std::string_view key, const std::vector<std::string_view>* fields)>& visit,
                                                bool sequencesWhole = false);

/** As parseOutsideJson, for any value (a string, a number ...), as
    juce::JSON::fromString reads it. */
lang::Outcome<juce::var> parseOutsideJsonValue (const juce::String& text);

/** As parseOutsideJsonValue, for a reader bound by a deadline: `stop` is
    asked every few thousand values, on the calling thread, and once it
    answers true the parse ends with the error "stopped". */
lang::Outcome<juce::var> parseOutsideJsonValue (const juce::String& text, const std::function<bool()>& stop);

/** As parseOutsideJsonValue, for bytes as they came from outside (a peer's
    reply): they must be well-formed UTF-8 throughout, as the one decoder
    judges it (platform::endOfWellFormedUtf8), else they are refused with
    "Invalid UTF-8 at byte N", placed at that byte. */
lang::Outcome<juce::var> parseOutsideJsonBytes (const void* data, size_t size, const std::function<bool()>& stop = {});

/** Parses an XML document into a value tree as juce::ValueTree::fromXml
    reads it: elements become trees, attributes properties; text, comments,
    processing instructions and a DOCTYPE are passed over, and only the
    predefined and numeric entities are expanded. A failure is one
    diagnostic that says what was wrong ("unmatched tags"); a text with a
    sequence its lead byte cannot finish is refused before it is read, as
    parseOutsideJson refuses one ("invalid UTF-8 at byte 7"). */
lang::Outcome<juce::ValueTree> parseOutsideXmlTree (const juce::String& text);

/** Reads the file as text when it is a regular file within `limit`, decoded
    by its byte-order mark. Missing: success with an empty text. A file that
    is there but cannot be read (too big, a folder, another user's, refused
    by the system) fails with one diagnostic naming the file and any limit. */
lang::Outcome<juce::String> readTextFileWithin (const juce::File& file, const lang::Limit<juce::int64>& limit);

/** The lines of the file read as readTextFileWithin reads it, cut as
    platform::decodeTextLines cuts them: a line that holds a NUL is left
    out and named, never the end of the file. Missing: no lines. */
lang::Outcome<platform::TextLines> readTextLinesWithin (const juce::File& file, const lang::Limit<juce::int64>& limit);

/** What reading a state file gives. */
struct StateFile
{
    /** Invalid when there was nothing to read, or the file was refused. */
    juce::ValueTree tree;

    /** Where a refused file was put aside. */
    juce::File movedTo;
};

/** A state file read: always a value, since a file that cannot be read is
    passed over for the defaults; its diagnostic says why. */
using StateRead = lang::Outcome<StateFile>;

/** What a reader finds wrong with a tree that parsed: nothing when the tree
    can be used, else the object at fault and why (readStateFile names the
    file). */
using StateCheck = std::function<std::optional<lang::Diagnostic> (const juce::ValueTree&)>;

/** Reads a state file as readStateFile reads it, and leaves the file where
    it is whatever it holds: for a program that shows what a tool reads (a
    test driver). A file that cannot be read fails with readStateFile's
    diagnostic. Missing or empty: an invalid tree. */
lang::Outcome<juce::ValueTree> readStateTree (const juce::File& file, const StateCheck& check = {});

/** Reads a state file. A file that cannot be read (too big, too deep, not
    XML, or refused by `check`) is passed over with one diagnostic naming the
    file and the reason ("AppState.xml: unmatched tags"), and moved aside
    beside itself under a dated name ("AppState.xml.unreadable-20250101-120000"),
    so that the kit starts on defaults and nothing the user had is lost.
    Missing or empty: an invalid tree and no diagnostic. The clock dates the
    name. */
StateRead readStateFile (const juce::File& file, const StateCheck& check = {},
                         const platform::Clock& clock = *platform::systemClock());

/** Moves a state file that cannot be read aside as readStateFile does, for
    a reader of its own form: the read it answers holds the problem and where
    the file went (nowhere for a folder, which stays where it is). */
StateRead setStateFileAside (const juce::File& file, const lang::Diagnostic& problem,
                             const platform::Clock& clock = *platform::systemClock());

/** A check for trees whose properties of these names hold JSON texts
    (anywhere in the tree): each one that is not empty must pass the guarded
    parse, else the diagnostic's object is the property's name and node
    ("\"chipContent\" in CLIP") and its message the parse's error. */
StateCheck jsonPropertiesCheck (std::vector<juce::Identifier> names);

/** The message that tells the user about a state file put aside. */
juce::String stateFileMovedAsideMessage (const StateRead& read);
} // namespace text
