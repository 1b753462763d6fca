// The engine plug-in's helper library, run in the ManuScript runner.

#include "tests/engine/plugin/HelperLibraryFixture.h"

using manuscript::Value;
using qvtest::HelperLibrary;

TEST_F (HelperLibrary, Arithmetic)
{
    struct Case
    {
        const char* method;
        int a, b, expected;
    };
    // truncDiv cuts toward zero, so -7 / 2 gives -3 where rounding down would give -4. ceilDiv
    // rounds 3.5 up to 4 but leaves the exact quotient 8 / 2 at 4.
    const Case cases[] = {
        { "math_truncDiv", 7, 2, 3 },
        { "math_truncDiv", -7, 2, -3 },
        { "math_ceilDiv", 7, 2, 4 },
        { "math_ceilDiv", 8, 2, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.method);
        EXPECT_EQ ((int) run (c.method, { Value::integer (c.a), Value::integer (c.b) }), c.expected);
    }
    // Octaves change at multiples of 12 and middle C, 60, is in octave 4: 60 / 12 - 1 = 4, while
    // 59 still falls in octave 3.
    EXPECT_EQ ((int) run ("music_getMidiPitchOctave", { Value::integer (60) }), 4);
    EXPECT_EQ ((int) run ("music_getMidiPitchOctave", { Value::integer (59) }), 3);
    // A half goes up; rounding to the even neighbour would give 2.
    EXPECT_EQ ((int) run ("math_round", { Value::real (2.5) }), 3);
}

TEST_F (HelperLibrary, Locations)
{
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // Ticks count from 0 at the start of bar 1, so bar 2 begins at 1024 and bar 3 at 1024 + 768 =
    // 1792, with 1791 the last tick of bar 2. Ticks past the score are held at the end of the last
    // bar, 3,1024. Quantizing goes to the nearest multiple: 130 is past the half of 256 and goes
    // up, and 900 goes to 1024, which is written as 2,0. A grid of 0 changes nothing.
    const Case cases[] = {
        { "return KWE.Location_fromTicksClamped(Sibelius.ActiveScore, 0).toString();", "1,0" },
        { "return KWE.Location_fromTicksClamped(Sibelius.ActiveScore, 1024).toString();", "2,0" },
        { "return KWE.Location_fromTicksClamped(Sibelius.ActiveScore, 1800).toString();", "3,8" },
        { "return KWE.Location_fromTicksClamped(Sibelius.ActiveScore, 1791).toString();", "2,767" },
        { "return KWE.Location_fromTicksClamped(Sibelius.ActiveScore, 1792).toString();", "3,0" },
        { "return KWE.Location_fromTicksClamped(Sibelius.ActiveScore, 99999).toString();", "3,1024" },
        { "return KWE.Location(Sibelius.ActiveScore, 3, 10).toTicks() & '';", "1802" },
        { "return KWE.Location(Sibelius.ActiveScore, 1, 130).quantized(256).toString();", "1,256" },
        { "return KWE.Location(Sibelius.ActiveScore, 1, 130).quantized(0).toString();", "1,130" },
        { "return KWE.Location(Sibelius.ActiveScore, 1, 900).quantized(256).toString();", "2,0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expression);
        EXPECT_EQ (eval (c.expression).toString(), c.expected);
    }

    // Builds both locations and the comparison as ManuScript source, so the method runs on objects
    // made by KWE itself.
    const auto compare = [this] (const char* method, int barA, int posA, int barB, int posB) {
        return (bool) eval (juce::String ("a = KWE.Location(Sibelius.ActiveScore, ") + juce::String (barA) + ", " + juce::String (posA)
                            + "); b = KWE.Location(Sibelius.ActiveScore, " + juce::String (barB) + ", " + juce::String (posB)
                            + "); return a." + method + "(b);");
    };
    // The bar decides before the position: 2,0 is later than 1,900 although 0 is less than 900.
    EXPECT_TRUE (compare ("isGreaterThan", 2, 0, 1, 900));
    EXPECT_FALSE (compare ("isGreaterThan", 2, 5, 2, 5));
    EXPECT_TRUE (compare ("isGreaterOrEqualThan", 2, 5, 2, 5));
    EXPECT_TRUE (compare ("isLessThan", 2, 4, 2, 5));
    EXPECT_FALSE (compare ("isLessOrEqualThan", 3, 0, 2, 5));
}

TEST_F (HelperLibrary, SectionsInOtherInformation)
{
    // The argument is split at the first bar into section name and content. A new section is set
    // off by a blank line, even if the text was empty.
    run ("StoreScoreState", { Value::text ("Oxtera|{\"a\":1}") });
    EXPECT_EQ (info(), "\n\n[Oxtera:BEGIN]\n{\"a\":1}\n[Oxtera:END]");

    // Puts text on both sides of the section, to show that a second store replaces it in place and
    // leaves its surroundings alone. The later bar in "{...}|x" belongs to the content.
    info() = "before" + info() + "\nafter";
    run ("StoreScoreState", { Value::text ("Oxtera|{\"a\":2}|x") });
    EXPECT_EQ (info(), "before\n\n[Oxtera:BEGIN]\n{\"a\":2}|x\n[Oxtera:END]\nafter");
    EXPECT_EQ (run ("GetScoreState", { session.getHost().getTypes().wrap ("Score", session.getScore()), Value::text ("Oxtera") }).toString(),
               "{\"a\":2}|x");
    // Without a bar there is no section name to store under, so the call returns false.
    EXPECT_FALSE ((bool) run ("StoreScoreState", { Value::text ("no bar") }));

    // A begin tag without its end: storing replaces to the end; reading gives ''.
    info() = "keep\n[Vardex:BEGIN]\nold stuff";
    EXPECT_EQ (eval ("return KWE.getScoreMetadata(Sibelius.ActiveScore, 'Vardex').content;").toString(), "");
    eval ("return KWE.storeScoreMetadata(CreateDictionary('section', 'Vardex', 'payload', 'new'));");
    // The closing tag is written again, so the section is whole after the store.
    EXPECT_EQ (info(), "keep\n[Vardex:BEGIN]\nnew\n[Vardex:END]");

    // Reading takes the content line by line and joins the lines with nothing between them; LF and
    // CR LF are both dropped.
    info() = "[K:BEGIN]\nline one\nline two\r\n[K:END]";
    EXPECT_EQ (eval ("return KWE.getScoreMetadata(Sibelius.ActiveScore, 'K').content;").toString(), "line oneline two");
    // A closing tag counts only after the opening one, so this section is read as unfinished and
    // gives an empty string.
    info() = "[K:END][K:BEGIN]x";
    EXPECT_EQ (eval ("return KWE.getScoreMetadata(Sibelius.ActiveScore, 'K').content;").toString(), "");
}

TEST_F (HelperLibrary, PathsAndPlatform)
{
    struct Case
    {
        const char* method;
        const char* argument;
        const char* expected;
    };
    // Backslashes become slashes and a single trailing separator is dropped, which is why "/a/b//"
    // keeps one. A name without a folder is its own base name.
    const Case cases[] = {
        { "file_normalizePath", "C:\\\\Users\\\\me\\\\", "C:/Users/me" },
        { "file_normalizePath", "/a/b//", "/a/b/" },
        { "file_normalizeFolder", "/a/b", "/a/b" },
        { "file_getBaseName", "/a/b/score.sib", "score.sib" },
        { "file_getBaseName", "score.sib", "score.sib" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.argument);
        // The table holds each backslash of a path twice; this makes them single before the
        // plug-in sees the path.
        EXPECT_EQ (run (c.method, { Value::text (juce::String (c.argument).replace ("\\\\", "\\")) }).toString(), c.expected);
    }

    // The expected folders are built from the temporary home, so the test does not depend on a
    // Sibelius installed on the machine.
    const auto sibeliusFolder = home.getConfig().getChildFile ("Avid/Sibelius").getFullPathName();
    EXPECT_EQ (run ("file_getPluginFolder").toString(), sibeliusFolder + "/Plugins/(S) Quorvia Tools");
    EXPECT_EQ (run ("file_getTempFolder").toString(), sibeliusFolder + "/Plugins/(S) Quorvia Tools/App/temp");
    EXPECT_EQ (run ("utils_Platform").toString(), "MAC");

    session.getScore()->fileName = "/Scores/Suite/score.sib";
    EXPECT_EQ (eval ("return KWE.file_getScoreFolder(Sibelius.ActiveScore);").toString(), "/Scores/Suite");
}

TEST_F (HelperLibrary, PayloadsAndJson)
{
    // The payload is split at the bars and each part at its first colon. Empty parts are skipped,
    // a repeated key takes its last value, and a key with nothing after the colon is left out.
    const auto d = eval ("d = KWE.utils_PayloadToDictionary('a:1|b:2||time:10:30|a:3|novalue:|:x'); return d;");
    EXPECT_EQ (d["a"].toString(), "3");
    EXPECT_EQ (d["b"].toString(), "2");
    EXPECT_EQ (d["time"].toString(), "10:30"); // a value keeps its colons
    EXPECT_FALSE (d.hasProperty ("novalue"));

    // Chr supplies the quote (34), line feed (10) and backslash (92), which would otherwise need
    // escaping for C++, the plug-in text and the ManuScript string at once.
    const auto json = eval ("q = Chr(34); return KWE.utils_DictionaryToJson(CreateDictionary('name', 'Say ' & q & 'hi' & q & Chr(10), 'path', 'C:' & Chr(92) & 'x', 'n', 3));").toString();
    // Values are written as JSON strings whatever their type, so the number 3 comes out as "3".
    EXPECT_EQ (json, "{\"name\":\"Say \\\"hi\\\"\\n\",\"path\":\"C:\\\\x\",\"n\":\"3\"}");
    // Parsing the text again shows that the escapes are valid JSON and give back the original
    // characters.
    const auto parsed = juce::JSON::parse (json);
    EXPECT_EQ (parsed["name"].toString(), "Say \"hi\"\n");
    EXPECT_EQ (parsed["path"].toString(), "C:\\x");
}

TEST_F (HelperLibrary, SessionStoreAndSafeArg)
{
    // An unset key gives null, not an error. A stored value lasts from one call to the next within
    // the session, and setting one key leaves others unset.
    EXPECT_TRUE (run ("session_get", { Value::text ("k") }).isVoid());
    run ("session_set", { Value::text ("k"), Value::integer (5) });
    EXPECT_EQ ((int) run ("session_get", { Value::text ("k") }), 5);
    EXPECT_TRUE (run ("session_get", { Value::text ("other") }).isVoid());

    EXPECT_EQ ((int) eval ("return KWE.safeArg(CreateDictionary('x', 4), 'x');"), 4);

    struct Case
    {
        const char* argument;
        const char* message;
    };
    // A missing dictionary and a missing key have different messages, and only the second can name
    // the argument.
    const Case cases[] = {
        { "null", "An error occured. No argument was passed to the procedure." },
        { "CreateDictionary('y', 1)", "An error occured. Argument 'x' could not be found." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.argument);
        // The record keeps growing through the session, so it is cleared to let each case count
        // its own box.
        session.getRecord().messageBoxes.clear();
        // Loaded by hand and not through eval(), which expects the call to return. Here safeArg
        // stops the plug-in, so the return after it is not reached.
        ASSERT_TRUE (session.load ("Probe", juce::String ("{\n\tProbe \"() {\nKWE.safeArg(") + c.argument + ", 'x');\nreturn 1;\n}\"\n}\n").empty());
        const auto result = session.call ("Probe", "Probe");
        EXPECT_EQ (result.outcome, manuscript::CallResult::Outcome::stopped);
        ASSERT_EQ (session.getRecord().messageBoxes.size(), 1u);
        EXPECT_EQ (session.getRecord().messageBoxes[0], c.message);
    }
}

TEST_F (HelperLibrary, ClefTable)
{
    struct Case
    {
        const char* clef;
        int pitch;
    };
    // Each value is the diatonic pitch of the middle line, on the scale where middle C is 35:
    // treble is six steps above it at 41, bass six below at 29. Octave clefs share the value of
    // their plain form. An unknown clef falls back to treble's 41.
    const Case cases[] = {
        { "clef.treble", 41 }, { "clef.treble.up.15", 41 }, { "clef.violin.french", 43 }, { "clef.bass.down.8", 29 },
        { "clef.alto", 35 }, { "clef.tenor.down.8", 33 }, { "clef.soprano", 39 }, { "clef.soprano.mezzo", 37 },
        { "clef.baritone.f", 31 }, { "clef.sub-bass.f", 27 }, { "clef.percussion", 41 }, { "clef.unknown", 41 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clef);
        EXPECT_EQ ((int) run ("utils_getCentralDiatonicPitchForClef", { Value::text (c.clef) }), c.pitch);
    }
}
