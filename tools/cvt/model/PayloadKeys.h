/*
 * Holds the member names for reading and building JSON objects as juce::Identifier constants, so
 * that a misspelt constant fails to compile where a misspelt string would quietly find nothing.
 * Each constant is spelled like its text except otherwise, loopBody, line, col and enumeration.
 * The text is the contract with whatever else reads or writes the JSON: a constant can be renamed
 * freely, but its text can't change on this side alone. A name can be defined only once in the
 * namespace, so later groups reuse an earlier constant where their spelling is the same.
 */
#pragma once

#include <juce_core/juce_core.h>

// The member names of Corvent's JSON payloads, written once: the host's
// replies and the actions' arguments, the script tree, the assistant
// service's requests and replies, the catalogue the self checks read and
// the lines of the turn log.
namespace cvt::keys
{
// The script tree's nodes (validator/TreeAccess.h reads them as tree::key);
// the payloads below use those of their names they share
inline const juce::Identifier op { "op" };
// A plain string in the script fixtures: it names a function, a parameter, the variable a let
// declares or a set changes, and the variable a var node reads. Tool definitions use the same key
// for the function's name.
inline const juce::Identifier name { "name" };
// Holds what let and set store and what return gives back. It may be a bare literal such as 0 or a
// nested node, so a reader has to accept both.
inline const juce::Identifier value { "value" };
// Optional on a let: the fixtures give it for host objects and lists, such as "Score" or
// "NoteRest[]", and leave it off for a plain counter. In a tool definition the same key holds
// "function".
inline const juce::Identifier type { "type" };
// The left operand of add, le and eq in the fixtures, and the only operand of len.
inline const juce::Identifier a { "a" };
// The right operand, absent from len. Like the left one it may be a literal or a node: n + 1 is an
// add with a var node here above and the literal 1 in this member.
inline const juce::Identifier b { "b" };
inline const juce::Identifier i { "i" };
// The receiver of getProp and callMethod, itself a node, which is how chains are built:
// Sibelius.ActiveScore.Selection is a getProp for Selection whose obj is the getProp for
// ActiveScore.
inline const juce::Identifier obj { "obj" };
inline const juce::Identifier prop { "prop" };
// A plain string, not a node. List operations such as push take the same callMethod form as calls
// on score objects such as NthStaff.
inline const juce::Identifier method { "method" };
// An array in call order. The fixtures write it even for a call without arguments, as Delete does
// with an empty one.
inline const juce::Identifier args { "args" };
inline const juce::Identifier into { "into" };
// The elements of an arrayOf node; an empty array here is how a script starts an empty list.
inline const juce::Identifier items { "items" };
inline const juce::Identifier entries { "entries" };
inline const juce::Identifier start { "start" };
inline const juce::Identifier length { "length" };
inline const juce::Identifier brackets { "brackets" };
// Shared by if, while and for. It may be a bare literal: the budget fixture puts true here to loop
// without end.
inline const juce::Identifier cond { "cond" };
// An array of statements, even when the branch holds a single one.
inline const juce::Identifier then { "then" };
// Named differently from its text because else is a reserved word in C++.
inline const juce::Identifier otherwise { "else" };
// do is reserved in C++ too. The statements of while, for and forEach loops all sit under this one
// key.
inline const juce::Identifier loopBody { "do" };
// A whole statement, not just a value: in the bars fixture it is the let that declares n.
inline const juce::Identifier init { "init" };
// Also a statement, the set that moves the loop on, kept apart from the statements under do.
inline const juce::Identifier update { "update" };
// The loop variable's name as a string; the loop's statements read it through a var node of that
// name.
inline const juce::Identifier item { "item" };
inline const juce::Identifier in { "in" };
// Tells what sort of collection a forEach walks, as a string beside the expression under in. The
// fixtures use "Score", "Selection" and "SparseArray".
inline const juce::Identifier inKind { "inKind" };
// Occurs at two levels: inside a function it holds that function's statements, and at the root it
// holds the statements of the script itself, which the fixtures leave empty.
inline const juce::Identifier body { "body" };
inline const juce::Identifier functions { "functions" };
// An array of objects with name and type. Fixture functions without parameters leave the member
// out, so its absence has to read as none.
inline const juce::Identifier params { "params" };
// An object, unlike the array under params.
inline const juce::Identifier locals { "locals" };
inline const juce::Identifier routine { "routine" };
inline const juce::Identifier callees { "callees" };
inline const juce::Identifier returnType { "returnType" };
inline const juce::Identifier routineVersion { "routineVersion" };
// The leading underscore belongs to the text, as it does for col. The fixtures carry neither
// member, so a reader can't count on a position being there.
inline const juce::Identifier line { "_line" };
inline const juce::Identifier col { "_col" };

// The catalogue's techniques and what they hold
inline const juce::Identifier id { "id" };
inline const juce::Identifier techniques { "techniques" };
inline const juce::Identifier match { "match" };
inline const juce::Identifier ids { "ids" };

// A command's feedback
inline const juce::Identifier text { "text" };

// A field's JSON schema, and a tool as the assistant service is told of it
inline const juce::Identifier description { "description" };
// enum is a reserved word in C++, hence the longer name for the constant.
inline const juce::Identifier enumeration { "enum" };
inline const juce::Identifier properties { "properties" };
inline const juce::Identifier required { "required" };
inline const juce::Identifier additionalProperties { "additionalProperties" };
inline const juce::Identifier strict { "strict" };
inline const juce::Identifier parameters { "parameters" };
// In a tool definition this is the member that holds name, description, strict and parameters; the
// word also appears there as the value of type.
inline const juce::Identifier function { "function" };

// An instrument type
inline const juce::Identifier styleId { "styleId" };

// The score's context as the host sends it: staves, instruments, barline groups, printed bars
inline const juce::Identifier staffList { "staffList" };
inline const juce::Identifier staffNum { "staffNum" };
inline const juce::Identifier kind { "kind" };
inline const juce::Identifier fullInstrumentName { "fullInstrumentName" };
inline const juce::Identifier shortInstrumentName { "shortInstrumentName" };
inline const juce::Identifier label { "label" };
inline const juce::Identifier instrumentTopStaffNum { "instrumentTopStaffNum" };
inline const juce::Identifier ossiaFromBar { "ossiaFromBar" };
inline const juce::Identifier ossiaToBar { "ossiaToBar" };
inline const juce::Identifier staffInInstrument { "staffInInstrument" };
inline const juce::Identifier stavesInInstrument { "stavesInInstrument" };
inline const juce::Identifier barlineGroups { "barlineGroups" };
inline const juce::Identifier fromStaffNum { "fromStaffNum" };
inline const juce::Identifier toStaffNum { "toStaffNum" };
inline const juce::Identifier printedBars { "printedBars" };
inline const juce::Identifier position { "position" };
inline const juce::Identifier duration { "duration" };

// A help topic
inline const juce::Identifier topic { "topic" };
inline const juce::Identifier ribbon { "ribbon" };
inline const juce::Identifier shortcut { "shortcut" };
inline const juce::Identifier steps { "steps" };
inline const juce::Identifier assistantCanDo { "assistantCanDo" };
inline const juce::Identifier guideRef { "guideRef" };

// The host actions' commands
inline const juce::Identifier commands { "commands" };

// The script tool: its arguments, the run's options, what the host reached and wrote
inline const juce::Identifier dryRun { "dryRun" };
inline const juce::Identifier maxSteps { "maxSteps" };
inline const juce::Identifier trace { "trace" };
inline const juce::Identifier execution { "execution" };
inline const juce::Identifier error { "error" };
inline const juce::Identifier bar { "bar" };
inline const juce::Identifier pitch { "pitch" };
inline const juce::Identifier summary { "summary" };
inline const juce::Identifier source { "source" };
inline const juce::Identifier barNumbering { "barNumbering" };
inline const juce::Identifier options { "options" };
inline const juce::Identifier log { "log" };
inline const juce::Identifier messages { "messages" };
inline const juce::Identifier changes { "changes" };
inline const juce::Identifier writes { "writes" };
inline const juce::Identifier methods { "methods" };
inline const juce::Identifier outcome { "outcome" };
inline const juce::Identifier barCount { "barCount" };
inline const juce::Identifier noteCount { "noteCount" };
inline const juce::Identifier objectCount { "objectCount" };
inline const juce::Identifier reached { "reached" };
inline const juce::Identifier barNumber { "barNumber" };
inline const juce::Identifier context { "context" };
inline const juce::Identifier level { "level" };
inline const juce::Identifier note { "note" };

// The commands' schema and the selection
inline const juce::Identifier anyOf { "anyOf" };
inline const juce::Identifier selection { "selection" };
inline const juce::Identifier isPassage { "isPassage" };
inline const juce::Identifier hasObjects { "hasObjects" };
inline const juce::Identifier hasSelection { "hasSelection" };
// Differs from isPassage only in its capital. Identifiers compare case-sensitively, so the two are
// separate keys and one never finds the other's value.
inline const juce::Identifier IsPassage { "IsPassage" };
inline const juce::Identifier FirstBarNumber { "FirstBarNumber" };
inline const juce::Identifier firstBar { "firstBar" };
inline const juce::Identifier LastBarNumber { "LastBarNumber" };
inline const juce::Identifier lastBar { "lastBar" };
inline const juce::Identifier staffNums { "staffNums" };
inline const juce::Identifier TopStaff { "TopStaff" };
inline const juce::Identifier BottomStaff { "BottomStaff" };

// The read tools' arguments and answers
inline const juce::Identifier hint { "hint" };
inline const juce::Identifier offer { "offer" };
inline const juce::Identifier members { "members" };
inline const juce::Identifier left { "left" };
inline const juce::Identifier right { "right" };
inline const juce::Identifier unit { "unit" };
inline const juce::Identifier playedDuration { "playedDuration" };
inline const juce::Identifier capacity { "capacity" };
inline const juce::Identifier notes { "notes" };
inline const juce::Identifier threshold { "threshold" };
inline const juce::Identifier tick { "tick" };
inline const juce::Identifier fromBar { "fromBar" };
inline const juce::Identifier toBar { "toBar" };
inline const juce::Identifier isSystemPassage { "isSystemPassage" };
inline const juce::Identifier objects { "objects" };
inline const juce::Identifier barPrinted { "barPrinted" };
// The capital is part of the key, though its companion endBarPrinted starts with a small letter.
inline const juce::Identifier EndBarNumber { "EndBarNumber" };
inline const juce::Identifier endBarPrinted { "endBarPrinted" };
inline const juce::Identifier staff { "staff" };
inline const juce::Identifier truncated { "truncated" };
inline const juce::Identifier tool { "tool" };
inline const juce::Identifier maxItems { "maxItems" };
inline const juce::Identifier test { "test" };
inline const juce::Identifier count { "count" };
inline const juce::Identifier success { "success" };
inline const juce::Identifier ok { "ok" };
inline const juce::Identifier result { "result" };

// The self checks: the catalogue they read and what they report
inline const juce::Identifier passed { "passed" };
inline const juce::Identifier failed { "failed" };
inline const juce::Identifier failures { "failures" };
inline const juce::Identifier degreeScale { "degreeScale" };
inline const juce::Identifier unison { "unison" };
inline const juce::Identifier octave { "octave" };
inline const juce::Identifier thirteenth { "thirteenth" };
inline const juce::Identifier perfectResidues { "perfectResidues" };
inline const juce::Identifier perfectQualities { "perfectQualities" };
inline const juce::Identifier imperfectQualities { "imperfectQualities" };
inline const juce::Identifier min { "min" };
inline const juce::Identifier max { "max" };
inline const juce::Identifier choices { "choices" };
inline const juce::Identifier indexBase { "indexBase" };
inline const juce::Identifier opensDialog { "opensDialog" };
inline const juce::Identifier writable { "writable" };
inline const juce::Identifier minArgs { "minArgs" };
inline const juce::Identifier groups { "groups" };
inline const juce::Identifier index { "index" };
inline const juce::Identifier concepts { "concepts" };
inline const juce::Identifier uses { "uses" };
inline const juce::Identifier knowledge { "knowledge" };
inline const juce::Identifier vocabs { "vocabs" };
inline const juce::Identifier names { "names" };

// The account service's requests and replies
inline const juce::Identifier email { "email" };
inline const juce::Identifier code { "code" };
inline const juce::Identifier machineId { "machineId" };
inline const juce::Identifier appVersion { "appVersion" };
inline const juce::Identifier token { "token" };
inline const juce::Identifier urls { "urls" };
inline const juce::Identifier manage { "manage" };
inline const juce::Identifier download { "download" };

// The assistant service's chat request and reply, and its error
inline const juce::Identifier message { "message" };
inline const juce::Identifier tools { "tools" };
// The underscore names keep the chat format's own spelling in the constant as well as in the text,
// unlike the camel case of most other groups.
inline const juce::Identifier tool_choice { "tool_choice" };
inline const juce::Identifier parallel_tool_calls { "parallel_tool_calls" };
// Equal to ids::role, since Identifiers made from the same text compare equal, but that one names
// a property of the state tree and this one a JSON member.
inline const juce::Identifier role { "role" };
inline const juce::Identifier content { "content" };
inline const juce::Identifier tool_calls { "tool_calls" };
inline const juce::Identifier usage { "usage" };
inline const juce::Identifier prompt_tokens { "prompt_tokens" };
inline const juce::Identifier prompt_tokens_details { "prompt_tokens_details" };
inline const juce::Identifier cached_tokens { "cached_tokens" };
inline const juce::Identifier completion_tokens { "completion_tokens" };
// Not interchangeable with args: script nodes use the short form, the chat format's tool calls the
// full word.
inline const juce::Identifier arguments { "arguments" };

// A turn's messages, the tools' calls and their results
inline const juce::Identifier query { "query" };
inline const juce::Identifier prefetch { "prefetch" };
inline const juce::Identifier fromPreviousUser { "fromPreviousUser" };
// In the chat format, a tool's result message carries this to say which entry of tool_calls it
// answers.
inline const juce::Identifier tool_call_id { "tool_call_id" };
inline const juce::Identifier results { "results" };
inline const juce::Identifier turnId { "turnId" };
inline const juce::Identifier request { "request" };
inline const juce::Identifier detail { "detail" };
inline const juce::Identifier cancelled { "cancelled" };
inline const juce::Identifier undone { "undone" };
inline const juce::Identifier actual { "actual" };
inline const juce::Identifier expected { "expected" };
inline const juce::Identifier anonymous { "anonymous" };
inline const juce::Identifier details { "details" };

// The turn log's lines, and what they keep of the score's context
inline const juce::Identifier event { "event" };
inline const juce::Identifier time { "time" };
inline const juce::Identifier hasPrintedBars { "hasPrintedBars" };
inline const juce::Identifier instruments { "instruments" };
inline const juce::Identifier staves { "staves" };
inline const juce::Identifier validationError { "validationError" };
inline const juce::Identifier attempts { "attempts" };
inline const juce::Identifier resultChars { "resultChars" };
} // namespace cvt::keys
