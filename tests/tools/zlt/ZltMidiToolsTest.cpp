// zlt-midi's files and payloads checked with tools that are not this kit's:
// mido (python3-mido) and midicsv read what the writer wrote, jq checks
// what the reader made of files written by csvmidi, abc2midi and LilyPond.

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
// Carries one child process's outcome back to the test that started it. The tests go through
// zltMidi or run, so they see what a shell user of zlt-midi would see: an exit code and printed
// text. Payload JSON then goes to jq, and read output is first split from the lines that follow
// it; a written MIDI file goes to a Python check and to midicsv instead.
struct Run
{
    // Stays -1 when the program could not be started, which matches neither the 0 nor the 1 that
    // the tests expect.
    int exitCode = -1;
    juce::String output;
};

Run run (const juce::StringArray& args)
{
    Run r;
    const auto result = qvtest::runProgram (args, 60000);
    if (! result.started)
    {
        // ADD_FAILURE records the failure without leaving the test, so the caller still gets a Run
        // back and its own check on the exit code decides whether to stop.
        ADD_FAILURE() << "could not start " << args.joinIntoString (" ");
        return r;
    }
    EXPECT_TRUE (result.finished);
    r.output = result.out;
    r.exitCode = result.exitCode;
    return r;
}

juce::String fixture (const char* name)
{
    return juce::File (QV_ZLT_FIXTURES).getChildFile (name).getFullPathName();
}

Run zltMidi (juce::StringArray args)
{
    // The list is taken by value, so the caller's arguments stay as they were. The program's path
    // goes in front, which makes the caller's first entry the subcommand.
    args.insert (0, QV_ZLT_MIDI);
    return run (args);
}

struct ZltMidiTools : ::testing::Test
{
    // GoogleTest builds a new fixture object for each test, so tests do not share this file.
    // Within a test jq() overwrites it, so input placed here must be used before the next jq()
    // call.
    juce::TemporaryFile scratch { ".json" };

    // Runs jq -e with the filter over the JSON text: true when the filter's
    // last output is true.
    bool jq (const juce::String& json, const juce::String& filter)
    {
        EXPECT_TRUE (scratch.getFile().replaceWithText (json));
        const auto r = run ({ "/usr/bin/jq", "-e", filter, scratch.getFile().getFullPathName() });
        // The exit code alone would not do: jq -e also exits 0 for a last output such as a number
        // or a string. The text must therefore end in true as well.
        return r.exitCode == 0 && r.output.trim().endsWith ("true");
    }
};

// The reader's output: the payload's JSON, then one line per failed file.
struct ReadOutput
{
    juce::String json;
    juce::StringArray errorLines;
};

ReadOutput splitReadOutput (const juce::String& output)
{
    ReadOutput out;
    // The payload prints over several lines with nested braces indented, so the last brace at the
    // start of a line closes the whole object. For "{", "  "a": 1", "}" joined by newlines, end is
    // 10 and the JSON is the first 12 characters; end + 2 steps over the newline and the brace.
    const auto end = output.lastIndexOf ("\n}");
    out.json = output.substring (0, end + 2);
    out.errorLines.addLines (output.substring (end + 2).trim());
    out.errorLines.removeEmptyStrings();
    return out;
}

TEST_F (ZltMidiTools, WrittenFileReadsInMidoAndPrintsAsTheGoldenCsv)
{
    const juce::TemporaryFile mid (".mid");
    const auto write = zltMidi ({ "write", fixture ("export-three-staves.json"), mid.getFile().getFullPathName() });
    ASSERT_EQ (write.exitCode, 0) << write.output;

    const auto mido = run ({ "/usr/bin/python3", juce::String (QV_ZLT_CHECKS) + "/check_written_midi.py", mid.getFile().getFullPathName() });
    EXPECT_EQ (mido.exitCode, 0);
    EXPECT_EQ (mido.output.trim(), "ok");

    const auto csv = run ({ "/usr/bin/midicsv", mid.getFile().getFullPathName() });
    ASSERT_EQ (csv.exitCode, 0);
    // The text is compared whole, so a change to the order, timing or values of the written events
    // needs a new golden file.
    EXPECT_EQ (csv.output, juce::File (fixture ("export-three-staves.golden.csv")).loadFileAsString());
}

TEST_F (ZltMidiTools, WriteFailureGivesItsTextAndExitOne)
{
    const juce::TemporaryFile mid (".mid");
    // This is valid JSON, so the command gets past its parsing step and the message comes from the
    // writer itself.
    ASSERT_TRUE (scratch.getFile().replaceWithText ("{\"barList\": [{\"length\": 1024}], \"staffList\": []}"));
    const auto write = zltMidi ({ "write", scratch.getFile().getFullPathName(), mid.getFile().getFullPathName() });
    EXPECT_EQ (write.exitCode, 1);
    EXPECT_EQ (write.output.trim(), "Score payload contains no staves to export.");
    // TemporaryFile only chooses a name and creates nothing, so a file found here would have been
    // left by the failed write.
    EXPECT_FALSE (mid.getFile().exists());
}

TEST_F (ZltMidiTools, FixturesOfOtherProgramsReadAsJqExpects)
{
    struct Case
    {
        juce::StringArray args;
        const char* filter;
    };

    // Payload ticks run 256 to the quarter, so the Eighth grid is 128 and a 3/4 bar is 768. The
    // waltz's 3072 ticks are four such bars, hence bar indices 0 to 3. In two-staves, two 4/4 bars
    // and one 3/4 bar give 1024 + 1024 + 768 = 2816. Read together, the files give the longer
    // total, 3072, not the sum.
    const Case cases[] = {
        // frame-based division: read as 960 to the quarter
        { { "frame-division.mid" }, ".staffList[0].noteList[0] | .relativeTicks == 256 and .duration == 256" },
        // type 0 on channels 1 and 10: two staves, channel 1 first, in 3/4 bars
        { { "type0-two-channels.mid" },
          "[.staffList[].relativeStaffIndex] == [0, 1] and [.staffList[0].noteList[].pitch] == [60, 64, 67]"
          " and [.staffList[1].noteList[] | [.pitch, .duration]] == [[36, 128], [38, 128]]"
          " and (.staffList[0].noteList[2] | .relativeBarIndex == 1 and .positionInBar == 0)" },
        // a note-on never turned off ends with its track
        { { "missing-note-off.mid" }, "(.staffList | length) == 1 and ([.staffList[0].noteList[] | select(.pitch == 60) | .duration] == [1024])" },
        // a repeated note-on ends the sounding note
        { { "repeated-note-on.mid" }, "[.staffList[0].noteList[] | [.relativeTicks, .duration, .velocity]] == [[0, 256, 90], [256, 256, 80]]" },
        // a meter change in the middle of bar 2 moves the grid from bar 3
        { { "meter-change.mid" }, "[.staffList[0].noteList[] | [.relativeBarIndex, .positionInBar]] == [[0, 0], [2, 0], [3, 0]]" },
        // abc2midi starts its notes a tick late: off by default, on a grid they snap
        { { "waltz.mid" }, ".staffList[0].noteList[0].relativeTicks == 1 and .totalTicks == 3072" },
        { { "--snap", "Eighth", "waltz.mid" },
          "(all(.staffList[0].noteList[]; .relativeTicks % 128 == 0 and .duration % 128 == 0))"
          " and ([.staffList[0].noteList[] | select(.relativeTicks == 768) | [.pitch, .voice]] | sort) == [[60, 3], [64, 2], [67, 1]]"
          " and [.staffList[0].noteList[].relativeBarIndex] == [0, 0, 0, 1, 1, 1, 2, 2, 2, 3]" },
        // LilyPond: one track per staff, its 3/4 change read into the grid
        { { "two-staves.midi" },
          "(.staffList | length) == 2 and [.staffList[0].noteList[].pitch] == [72, 74, 76, 77, 79, 76]"
          " and (.staffList[0].noteList[5] | .relativeBarIndex == 2 and .duration == 768)"
          " and [.staffList[1].noteList[].voice] == [1, 1, 1, 1] and .totalTicks == 2816" },
        // several files stack, each later one below
        { { "waltz.mid", "two-staves.midi" }, "[.staffList[].relativeStaffIndex] == [0, 1, 2] and .totalTicks == 3072" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" ").toStdString());
        juce::StringArray args { "read" };

        // The suffix decides what is a fixture name; options such as --snap and its value Eighth
        // pass through unchanged.
        for (const auto& a : c.args)
            args.add (a.endsWith (".mid") || a.endsWith (".midi") ? fixture (a.toRawUTF8()) : a);

        const auto r = zltMidi (args);
        ASSERT_EQ (r.exitCode, 0) << r.output;
        const auto out = splitReadOutput (r.output);
        // A read that passes over a bad file still exits 0 when another file is good, so the exit
        // code does not show it and the trailing lines must be checked too.
        EXPECT_TRUE (out.errorLines.isEmpty()) << out.errorLines.joinIntoString ("\n");
        EXPECT_TRUE (jq (out.json, c.filter)) << c.filter << "\n" << out.json;
    }
}

TEST_F (ZltMidiTools, AGoodFilePlusADamagedOneGivesTheClipAndOneErrorLine)
{
    const auto alone = zltMidi ({ "read", fixture ("meter-change.mid") });
    const auto both = zltMidi ({ "read", fixture ("meter-change.mid"), fixture ("damaged.mid") });
    ASSERT_EQ (both.exitCode, 0);

    const auto out = splitReadOutput (both.output);
    // The damaged file must leave no trace in the payload, not even an empty staff.
    EXPECT_EQ (out.json, splitReadOutput (alone.output).json);
    EXPECT_EQ (out.errorLines, juce::StringArray { "damaged.mid: Could not read MIDI file." });

    // With no good file left the command fails, and the same text arrives as the failure message
    // rather than as a line after a payload.
    const auto onlyDamaged = zltMidi ({ "read", fixture ("damaged.mid") });
    EXPECT_EQ (onlyDamaged.exitCode, 1);
    EXPECT_EQ (onlyDamaged.output.trim(), "damaged.mid: Could not read MIDI file.");
}

TEST_F (ZltMidiTools, ConversionsOfImportAndExportPayloads)
{
    struct Case
    {
        juce::StringArray args;
        const char* filter;
    };

    // MuseScore ticks are payload ticks times division / 256: 1000 becomes 1875, and 85 becomes
    // 159.375, stored as 159. Voices count from 0 and stop at 3, so voice 7 becomes 3, and pitch
    // 200 is left out though the paste form keeps it. A division of 0 falls back to 480, so 3584
    // becomes 6720.
    const Case cases[] = {
        { { "--paste", "import-small.json" },
          ".totalTicks == 1000 and .staffList[0].noteList == [[0, 60, 1, 90, 1], [85, 200, 1, 100, 7], [85, 64, 1, 100, 7]]"
          " and .staffList[1] == {\"relativeStaffIndex\": 1, \"noteList\": []}" },
        { { "--musescore", "480", "import-small.json" },
          ".division == 480 and .totalTicks == 1875"
          " and .staffList[0].noteList == [{\"tick\": 159, \"durationTicks\": 2, \"pitch\": 64, \"voice\": 3}]" },
        // an export payload is made an import payload first, ties merged
        { { "--paste", "export-three-staves.json" },
          ".totalTicks == 3584 and .staffList[0].noteList[3] == [768, 77, 512, 100, 1]"
          " and [.staffList[].relativeStaffIndex] == [0, 1, 2] and .staffList[2].noteList == []" },
        { { "--musescore", "0", "export-three-staves.json" },
          ".division == 480 and .totalTicks == 6720 and .staffList[1].noteList == [{\"tick\": 3840, \"durationTicks\": 1440, \"pitch\": 48, \"voice\": 0},"
          " {\"tick\": 3840, \"durationTicks\": 1440, \"pitch\": 55, \"voice\": 0}]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" ").toStdString());
        juce::StringArray args { "convert" };

        for (const auto& a : c.args)
            args.add (a.endsWith (".json") ? fixture (a.toRawUTF8()) : a);

        const auto r = zltMidi (args);
        ASSERT_EQ (r.exitCode, 0) << r.output;
        // A successful convert prints the JSON alone, so its output goes to jq without being
        // split.
        EXPECT_TRUE (jq (r.output, c.filter)) << c.filter << "\n" << r.output;
    }

    // An array parses as JSON, so this input gets as far as the conversion and is refused there,
    // with a different message from that for unreadable JSON.
    ASSERT_TRUE (scratch.getFile().replaceWithText ("[1, 2]"));
    const auto notObject = zltMidi ({ "convert", "--paste", scratch.getFile().getFullPathName() });
    EXPECT_EQ (notObject.exitCode, 1);
    EXPECT_EQ (notObject.output.trim(), "Could not convert clip for paste.");
}
} // namespace
