#include "tools/cvt/script/ScriptParser.h"

#include <gtest/gtest.h>

// A script of one 50 MB literal was lexed, copied and parsed whole (7.5 s,
// 575 MB) before anything looked at its size. It is refused by its size,
// named, before the lexer runs.
TEST (OrvexHardening, AScriptOverItsSizeIsRefusedBeforeLexing)
{
    const cvt::ScriptLimits limits;
    const auto literal = juce::String::repeatedString ("x", (int) limits.maxSourceBytes.value);

    const auto over = cvt::ScriptParser::parse ("let s = \"" + literal + "\";\n");
    EXPECT_FALSE (over.ok());
    const auto refusal = cvt::ScriptParser::errorSentence (over);
    EXPECT_TRUE (refusal.startsWith ("Orvex: ")) << refusal;
    EXPECT_TRUE (refusal.contains ("maxSourceBytes")) << refusal;

    // Counted in UTF-8 bytes, as the script travels.
    const auto wide = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), (int) limits.maxSourceBytes.value / 2);
    EXPECT_TRUE (cvt::ScriptParser::errorSentence (cvt::ScriptParser::parse ("let s = \"" + wide + "\";\n")).contains ("maxSourceBytes"));

    // Within the limit a long literal is an ordinary script.
    const auto within = cvt::ScriptParser::parse ("let s = \"" + literal.substring (0, 1000) + "\";\n");
    EXPECT_TRUE (within.ok()) << cvt::ScriptParser::errorSentence (within);
}
