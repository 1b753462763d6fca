/*
 * Maps the name of a developer test to the JSON text of a script tree. findScriptFixture chooses
 * the tree, either from the constants here or, through exampleTree, from the table in
 * ExampleTrees.h. Some names share a tree, so what sets those tests apart has to come from the
 * caller. The result is a borrowed pointer that the caller must not free, and null means that no
 * tree was found.
 */
#pragma once

#include "tools/cvt/script/ExampleTrees.h"

#include <juce_core/juce_core.h>

#include <cstring>

// The interpreter fixtures that the developer's dev_runScript sends to the
// host's script runner: script trees without spans, each with its functions
// and an empty body (the caller adds the call). Where the language's own
// examples hold the same program, their tree is used as it stands.
namespace cvt
{
namespace fixtures
{
    // The condition is the literal true and the loop has no break or return, so n runs through 1,
    // 2, 3 and on until the runner's step limit stops it.
    inline constexpr const char* budget = R"({"functions": [{"name": "m3Budget", "description": "Infinite while to prove the step budget.", "locals": {}, "body": [{"op": "let", "name": "n", "value": 0}, {"op": "while", "cond": true, "do": [{"op": "set", "name": "n", "value": {"op": "add", "a": {"op": "var", "name": "n"}, "b": 1}}]}]}], "body": []})";
    // Staff and bar are asked for with 1 but the bar object with 0, so the index base changes
    // along this one chain of calls.
    inline constexpr const char* index = R"({"functions": [{"name": "firstBarObjectType", "description": "Type string of bar object 0 on staff 1 bar 1.", "locals": {}, "body": [{"op": "let", "name": "score", "type": "Score", "value": {"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "ActiveScore"}}, {"op": "let", "name": "staff", "type": "Staff", "value": {"op": "callMethod", "obj": {"op": "var", "name": "score"}, "method": "NthStaff", "args": [1]}}, {"op": "let", "name": "bar", "type": "Bar", "value": {"op": "callMethod", "obj": {"op": "var", "name": "staff"}, "method": "NthBar", "args": [1]}}, {"op": "let", "name": "obj", "value": {"op": "callMethod", "obj": {"op": "var", "name": "bar"}, "method": "NthBarObject", "args": [0]}}, {"op": "return", "value": {"op": "getProp", "obj": {"op": "var", "name": "obj"}, "prop": "Type"}}]}], "body": []})";
    // The walk over the score is for...of as the fixture was written; the
    // parser teaches NthStaff instead, so this tree is written out by hand.
    inline constexpr const char* staves = R"({"functions": [{"name": "countStaves", "description": "Count staves in the score.", "locals": {}, "body": [{"op": "let", "name": "count", "value": 0}, {"op": "forEach", "item": "staff", "in": {"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "ActiveScore"}, "do": [{"op": "set", "name": "count", "value": {"op": "add", "a": {"op": "var", "name": "count"}, "b": 1}}], "inKind": "Score"}, {"op": "return", "value": {"op": "var", "name": "count"}}]}], "body": []})";
    // Both ends count: fromBar 2 and toBar 4 take n through 2, 3 and 4 and return 3, while fromBar
    // 5 and toBar 4 fail the first test and return 0.
    inline constexpr const char* bars = R"({"functions": [{"name": "countBarsOnStaffOne", "description": "Count bars 1-1 on staff 1.", "params": [{"name": "fromBar", "type": "number"}, {"name": "toBar", "type": "number"}], "locals": {}, "body": [{"op": "let", "name": "count", "value": 0}, {"op": "let", "name": "score", "type": "Score", "value": {"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "ActiveScore"}}, {"op": "let", "name": "staff", "type": "Staff", "value": {"op": "callMethod", "obj": {"op": "var", "name": "score"}, "method": "NthStaff", "args": [1]}}, {"op": "for", "init": {"op": "let", "name": "n", "value": {"op": "var", "name": "fromBar"}}, "cond": {"op": "le", "a": {"op": "var", "name": "n"}, "b": {"op": "var", "name": "toBar"}}, "update": {"op": "set", "name": "n", "value": {"op": "add", "a": {"op": "var", "name": "n"}, "b": 1}}, "do": [{"op": "let", "name": "bar", "type": "Bar", "value": {"op": "callMethod", "obj": {"op": "var", "name": "staff"}, "method": "NthBar", "args": [{"op": "var", "name": "n"}]}}, {"op": "set", "name": "count", "value": {"op": "add", "a": {"op": "var", "name": "count"}, "b": 1}}]}, {"op": "return", "value": {"op": "var", "name": "count"}}]}], "body": []})";
    // The first NoteRest is put into list and break ends the walk; deleting waits for a second
    // loop, so the selection isn't changed while it is being walked. The list holds at most one
    // object, and the function returns 0 when it stayed empty, else 1.
    inline constexpr const char* deleteFirst = R"({"functions": [{"name": "deleteFirstSelectedNoteRest", "description": "Delete the first selected note rest.", "locals": {}, "body": [{"op": "let", "name": "list", "type": "NoteRest[]", "value": {"op": "arrayOf", "items": []}}, {"op": "forEach", "item": "obj", "in": {"op": "getProp", "obj": {"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "ActiveScore"}, "prop": "Selection"}, "do": [{"op": "if", "cond": {"op": "eq", "a": {"op": "getProp", "obj": {"op": "var", "name": "obj"}, "prop": "Type"}, "b": "NoteRest"}, "then": [{"op": "callMethod", "obj": {"op": "var", "name": "list"}, "method": "push", "args": [{"op": "var", "name": "obj"}]}, {"op": "break"}]}], "inKind": "Selection"}, {"op": "if", "cond": {"op": "eq", "a": {"op": "len", "a": {"op": "var", "name": "list"}}, "b": 0}, "then": [{"op": "return", "value": 0}]}, {"op": "forEach", "item": "item", "in": {"op": "var", "name": "list"}, "do": [{"op": "callMethod", "obj": {"op": "var", "name": "item"}, "method": "Delete", "args": []}], "inKind": "SparseArray"}, {"op": "return", "value": 1}]}], "body": []})";

    inline const char* exampleTree (const char* name)
    {
        // Compares characters, not pointers, because the name may lie in the buffer of a caller's
        // string. The match is exact, and the first entry with the name wins.
        for (const auto& example : script::examples::fixtureTrees)
            if (std::strcmp (example.name, name) == 0)
                return example.json;
        return nullptr;
    }
} // namespace fixtures

/** The fixture tree (JSON text) of a dev_runScript test; null for an unknown test. */
inline const char* findScriptFixture (const juce::String& test)
{
    if (test == "count" || test == "trace")
        return fixtures::exampleTree ("count");
    // A dry run gets the same tree as hide, so the two can't be told apart by the returned text.
    if (test == "hide" || test == "dry-run")
        return fixtures::exampleTree ("hide");
    // These tests are named as their table entries are. The raw pointer has to last only for the
    // lookup, since exampleTree returns the entry's json and not the name.
    if (test == "transpose" || test == "flags" || test == "call")
        return fixtures::exampleTree (test.toRawUTF8());
    if (test == "nav")
        return fixtures::exampleTree ("navigation");
    if (test == "budget")
        return fixtures::budget;
    if (test == "index")
        return fixtures::index;
    if (test == "staves")
        return fixtures::staves;
    if (test == "bars")
        return fixtures::bars;
    if (test == "delete")
        return fixtures::deleteFirst;
    // The branches that go through exampleTree can also give null, when the table has no such
    // entry, so a known test name doesn't spare the caller the check.
    return nullptr;
}
} // namespace cvt
