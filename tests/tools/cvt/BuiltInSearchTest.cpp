/*
 * Checks two built-in search tables, one of instrument types and one of help notes. Each search
 * takes a query and a maximum and returns objects in ranked order, from which a helper pulls one
 * column as text. The expected values are rows of the tables themselves, so a change to a table's
 * wording or order can break these tests just as a change to the scoring can.
 */
#include "tools/cvt/catalog/InstrumentTypes.h"
#include "tools/cvt/catalog/SibeliusHelp.h"

#include <gtest/gtest.h>

namespace
{
using cvt::InstrumentTypes;
using cvt::SibeliusHelp;

// An item without the key adds an empty string, so the result keeps one entry for each item.
juce::StringArray field (const juce::Array<juce::var>& list, const char* key)
{
    juce::StringArray out;
    for (const auto& item : list)
        out.add (item[key].toString());
    return out;
}

juce::StringArray names (const juce::String& query, int max = 15) { return field (InstrumentTypes::search (query, max), "name"); }

TEST (InstrumentTypes, TableRowsAsTheHostListsThem)
{
    // First and last rows, the id that is its family prefix alone, and rows whose wording is the host's own.
    EXPECT_STREQ (InstrumentTypes::kEntries[0].styleId, "instrument.brass.alp-horn.f");
    EXPECT_STREQ (InstrumentTypes::kEntries[InstrumentTypes::kNumEntries - 1].name, "Tin Whistle");
    // Matches the full name exactly and takes the first such row; an unknown name gives an empty
    // string, which fails the comparison.
    const auto idOf = [] (const char* name)
    {
        for (const auto& row : InstrumentTypes::kEntries)
            if (juce::String (row.name) == name)
                return juce::String (row.styleId);
        return juce::String();
    };
    EXPECT_EQ (idOf ("Keyboard"), "instrument.keyboard");
    EXPECT_EQ (idOf ("Tape Sampler Keyboard [Brass] sampler.brass"), "instrument.keyboard.tape");
    EXPECT_EQ (idOf ("Contra Alto Clarinet in Eb transp.] [bass clef, treble"), "instrument.wind.clarinet.contra.alto.eflat.bassclef");
    EXPECT_TRUE (InstrumentTypes::isCommon ("instrument.strings.violin.I"));
    EXPECT_FALSE (InstrumentTypes::isCommon ("instrument.strings.violin.i"));
}

TEST (InstrumentTypes, Rankings)
{
    // The exact name leads. The bracketed saxophone comes last, after Military Piccolo in Db,
    // although it begins with the query and the other does not.
    EXPECT_EQ (names ("piccolo"), juce::StringArray ({ "Piccolo", "Piccolo Trumpet in A", "Piccolo Trumpet in Bb", "Military Piccolo in Db", "Piccolo Saxophone in Bb [Soprillo]" }));

    const auto clarinets = names ("clarinet bb", 40);
    ASSERT_GE (clarinets.size(), 4);
    EXPECT_EQ (clarinets[0], "Clarinet in Bb");
    EXPECT_EQ (clarinets[1], "Bass Clarinet in Bb");
    bool bracketSeen = false;
    // From the third result on only the order is checked: plain names before bracketed ones, and
    // plain names from short to long.
    for (int i = 2; i < clarinets.size(); ++i)
    {
        const bool bracket = clarinets[i].containsChar ('[');
        EXPECT_FALSE (bracketSeen && ! bracket) << "plain name after a bracketed one: " << clarinets[i];
        // Index 2 is skipped because its predecessor was placed by name above and is not part of
        // the run by length.
        if (! bracket && i > 2 && ! clarinets[i - 1].containsChar ('['))
        {
            EXPECT_LE (clarinets[i - 1].length(), clarinets[i].length());
        }
        bracketSeen = bracketSeen || bracket;
    }
    // Without a bracketed name in the list, the order check above would have tested nothing.
    EXPECT_TRUE (bracketSeen);

    const auto crash = names ("crash");
    ASSERT_FALSE (crash.isEmpty());
    // "Cymbals" does not contain the query, so a match need not come from the name.
    EXPECT_EQ (crash[0], "Cymbals");
    for (const auto& n : crash)
        EXPECT_TRUE (n.containsIgnoreCase ("cymbal")) << n;

    EXPECT_TRUE (names ("string section").isEmpty());
    EXPECT_EQ (names ("strings section reduction"), juce::StringArray ({ "Strings [reduction]" }));
    EXPECT_TRUE (names ("drum kit").isEmpty());
    // The comma makes no difference to the search.
    EXPECT_EQ (names ("Horn, in F"), names ("horn in f"));
    // The limit of 700 must not be below the number of rows, or the list would be cut short.
    EXPECT_EQ (names ("in", 700).size(), InstrumentTypes::kNumEntries);
}

TEST (InstrumentTypes, EmptyQueryListsCommonShortNamesFirst)
{
    const auto all = names ("", 15);
    ASSERT_EQ (all.size(), 15);
    // All five names have four letters, so length alone does not settle their order.
    EXPECT_EQ (juce::StringArray (all.begin(), 5), juce::StringArray ({ "Tuba", "Harp", "Alto", "Bass", "Oboe" }));
    EXPECT_TRUE (names ("", 0).isEmpty());
    // A negative limit means no results, not an unlimited list.
    EXPECT_TRUE (names ("", -3).isEmpty());
}

TEST (SibeliusHelp, Rankings)
{
    struct Case
    {
        const char* query;
        std::vector<const char*> topics; // the first ones, in order
    } cases[] = {
        { "how do I", {} },
        { "merge voices", { "Swapping, merging and splitting voices" } },
        { "keypad layouts", { "Keypad layouts F7-F12 and what each one holds" } },
        // Equal scores keep table order: both rows name "ossia" once.
        { "ossia", { "Ossia staves: a small extra staff above or below a few bars", "Change which bars an existing ossia shows", "Remove an ossia or extra staff without removing the instrument" } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.query);
        const auto topics = field (SibeliusHelp::search (k.query, 3), "topic");
        // A case without topics expects no result at all; the others check only the leading ones.
        if (k.topics.empty())
        {
            EXPECT_TRUE (topics.isEmpty());
        }
        for (size_t i = 0; i < k.topics.size(); ++i)
            EXPECT_EQ (topics[(int) i], k.topics[i]);
    }
}

TEST (SibeliusHelp, StemsKeepDoubleS)
{
    // "class" keeps its s and so cannot match "clas..." rows by accident; "layouts" becomes "layout".
    EXPECT_TRUE (SibeliusHelp::search ("class", 3).isEmpty());
    EXPECT_FALSE (SibeliusHelp::search ("layouts", 3).isEmpty());
}

TEST (SibeliusHelp, NotesOmitEmptyColumns)
{
    const auto notes = SibeliusHelp::search ("keypad layouts", 1);
    ASSERT_EQ (notes.size(), 1);
    // The text is cut before "steps", which is why it ends in a comma and a space. The order of
    // the properties is pinned too.
    EXPECT_EQ (juce::JSON::toString (notes[0], true).upToFirstOccurrenceOf ("\"steps\"", false, false),
               R"({"id": "C1.2", "topic": "Keypad layouts F7-F12 and what each one holds", "ribbon": "View > Panels > Keypad", "shortcut": "Ctrl+Alt+K (Mac Cmd+Option+K) shows the Keypad; F7-F12 switch layouts; + cycles layouts 3-6", )");
    EXPECT_FALSE (notes[0].hasProperty ("assistantCanDo"));
    EXPECT_FALSE (notes[0].hasProperty ("keywords"));

    const auto margins = SibeliusHelp::search ("page margins", 1);
    ASSERT_EQ (margins.size(), 1);
    // The opposite of the keypad row: this one has no shortcut but does fill assistantCanDo.
    EXPECT_FALSE (margins[0].hasProperty ("shortcut"));
    EXPECT_EQ (margins[0]["assistantCanDo"].toString(), "setMargins");
}
} // namespace
