/*
 * Holds the built-in table of track styles and picks a row for a staff. The constructor splits
 * each row's comma-separated ids and aliases once into lists, which runs parallel to presets by
 * index. resolve then tries the lookups in turn, and each returns a copy of a row or nothing. Ties
 * go to the earlier row, so the order of the table matters.
 */
#include "tools/oxt/track/TrackStyleFactoryPresetSvc.h"

#include "tools/oxt/model/KeyEditorConstants.h"

namespace oxt
{
namespace
{
    namespace family
    {
        // Opaque ARGB colours, one per instrument family and shared by its rows.
        constexpr std::uint32_t wind = 0xff48c3ee;
        constexpr std::uint32_t brass = 0xfffcd638;
        constexpr std::uint32_t unpitched = 0xff39b54a;
        constexpr std::uint32_t pitched = 0xffb7509e;
        constexpr std::uint32_t keyboard = 0xffee794b;
        constexpr std::uint32_t strings = 0xffef4136;
        constexpr std::uint32_t fretted = 0xff2ebfa5;
        constexpr std::uint32_t singers = 0xffe8a0bf;
    } // namespace family

    // Picture ids start at 0, so -1 cannot clash with one; preset() turns it into an empty
    // optional.
    constexpr int noIcon = -1;

    /** A comma-separated list: parts trimmed, empty ones dropped. */
    juce::StringArray listEntries (const juce::String& list)
    {
        juce::StringArray entries;
        entries.addTokens (list, ",", {});
        // Trimming comes first, so that a part of blanks alone becomes empty and is dropped below.
        entries.trim();
        entries.removeEmptyStrings();
        return entries;
    }

    /** Words at every blank and tab; an empty word between two separators counts. */
    juce::StringArray splitWords (const juce::String& text)
    {
        juce::StringArray result;
        // "Bass  Drum" with two blanks gives three words, the middle one empty, and so misses the
        // alias "Bass Drum" as typed; cleanedName drops the empty word and the second try matches.
        result.addTokens (text, " \t", {});
        return result;
    }

    /** A text trimmed, with its words. */
    struct NameText
    {
        explicit NameText (const juce::String& text) : trimmed (text.trim()), words (splitWords (trimmed)) {}

        // Must stay declared before words: members are initialised in this order, and words is
        // split from trimmed.
        juce::String trimmed;
        juce::StringArray words;
    };

    // Matches the whole text or a run of whole words within it, ignoring case. "Bass Drum" is
    // found in "Big Bass Drum 1", but "Harp" is not found in "Harpsichord".
    bool aliasMatches (const juce::String& alias, const juce::StringArray& aliasWords, const NameText& text)
    {
        if (text.trimmed.isEmpty())
            return false;

        if (text.trimmed.equalsIgnoreCase (alias))
            return true;

        const auto& textWords = text.words;

        // aliasWords must hold at least one word, since an empty list would match any text;
        // listEntries ensures this by dropping empty aliases.
        for (int start = 0; start + aliasWords.size() <= textWords.size(); ++start)
        {
            auto all = true;

            for (int i = 0; i < aliasWords.size() && all; ++i)
                all = textWords[start + i].equalsIgnoreCase (aliasWords[i]);

            if (all)
                return true;
        }

        return false;
    }

    // Words that name a key or a desk rather than the instrument: "in", "1",
    // "2", a note letter a to g, or a letter with "#" or "b".
    bool isKeyOrNumberWord (const juce::String& word)
    {
        // Lower case lets one test cover "Bb", "Eb" and "F#". Other numbers stay: "Horn in F 3" is
        // cleaned to "Horn 3", which still contains the word "Horn".
        const auto w = word.trim().toLowerCase();

        if (w == "in" || w == "1" || w == "2")
            return true;

        const auto isNoteLetter = [] (juce::juce_wchar c) { return c >= 'a' && c <= 'g'; };

        if (w.length() == 1)
            return isNoteLetter (w[0]);

        return w.length() == 2 && isNoteLetter (w[0]) && (w[1] == '#' || w[1] == 'b');
    }

    // A name made only of key and number words becomes empty, and aliasMatches rejects that.
    juce::String cleanedName (const juce::String& name)
    {
        juce::StringArray kept;

        for (const auto& word : splitWords (name.trim()))
            if (word.isNotEmpty() && ! isKeyOrNumberWord (word))
                kept.add (word);

        return kept.joinIntoString (" ");
    }

    // A null styleIds leaves the optional empty, so such a row cannot be found by id; the "Sus.
    // Cymbal" row is reached by name alone. Null aliases become an empty text, which splits into
    // no aliases.
    TrackStylePreset preset (const char* styleIds, std::uint32_t colour, int icon, const char* aliases)
    {
        TrackStylePreset p;

        if (styleIds != nullptr)
            p.styleIds = juce::String (styleIds);

        p.backgroundColor = juce::Colour (colour);

        if (icon != noIcon)
            p.iconId = icon;

        p.staffNameAliases = aliases != nullptr ? aliases : "";
        return p;
    }
} // namespace

TrackStyleFactoryPresetSvc::TrackStyleFactoryPresetSvc()
    : presets (buildFactoryPresets())
{
    for (const auto& p : presets)
    {
        // The default row gets an entry too, though an empty one, because the lookups use one
        // index for both vectors.
        SplitLists split;

        // The depth is the count of dots: 2 for "instrument.wind.flute", 1 for "instrument.wind".
        if (p.styleIds)
            for (const auto& id : listEntries (*p.styleIds))
                split.styleIds.push_back ({ id, id.retainCharacters (".").length() });

        for (const auto& alias : listEntries (p.staffNameAliases))
            split.aliases.push_back ({ alias, splitWords (alias) });

        lists.push_back (std::move (split));
    }

    // The first preset marked as the default, or the first row.
    for (size_t i = 0; i < presets.size(); ++i)
    {
        if (presets[i].isDefault)
        {
            fallbackIndex = i;
            break;
        }
    }
}

std::vector<TrackStylePreset> TrackStyleFactoryPresetSvc::buildFactoryPresets()
{
    using namespace family;
    auto fallback = preset (nullptr, KeyEditorConstants::defaultTrackColor, noIcon, nullptr);
    fallback.isDefault = true;

    // The icon numbers are positions in the registry's name list. Family rows have no aliases and
    // give an unlisted id its family's colour. "English Horn" scores 12 in both rows that list it,
    // so the earlier one wins, with the same colour and picture; "Horn" scores only 4.
    return {
        fallback,
        preset ("instrument.wind", wind, noIcon, nullptr),
        preset ("instrument.brass", brass, 2, nullptr),
        preset ("instrument.unpitched", unpitched, noIcon, nullptr),
        preset ("instrument.pitchedpercussion", pitched, noIcon, nullptr),
        preset ("instrument.keyboard", keyboard, 1, nullptr),
        preset ("instrument.strings", strings, 0, nullptr),
        preset ("instrument.fretted", fretted, noIcon, nullptr),
        preset ("instrument.singers", singers, 37, nullptr),
        preset ("instrument.wind.flute", wind, 3, "Flute"),
        preset ("instrument.wind.piccolo", wind, 26, "Piccolo"),
        preset ("instrument.wind.bassoon", wind, 4, "Bassoon"),
        preset ("instrument.wind.bassoon.contrabassoon", wind, 5, "Contrabassoon"),
        preset ("instrument.wind.clarinet", wind, 18, "Clarinet"),
        preset ("instrument.wind.clarinet.bass", wind, 19, "Bass Clarinet"),
        preset ("instrument.wind.oboe", wind, 20, "Oboe"),
        preset ("instrument.wind.coranglais", wind, 21, "Cor Anglais, English Horn"),
        preset ("instrument.wind.englishhorn", wind, 21, "English Horn, Cor Anglais"),
        preset ("instrument.wind.saxophone.soprano", wind, 32, "Soprano Saxophone"),
        preset ("instrument.wind.saxophone.alto", wind, 30, "Alto Saxophone"),
        preset ("instrument.wind.saxophone.tenor", wind, 33, "Tenor Saxophone"),
        preset ("instrument.wind.saxophone.bass", wind, 31, "Bass Saxophone"),
        preset ("instrument.wind.saxophone.baritone", wind, 31, "Baritone Saxophone"),
        preset ("instrument.brass.trumpet", brass, 2, "Trumpet"),
        preset ("instrument.brass.horn", brass, 6, "Horn, French Horn"),
        preset ("instrument.brass.trombone", brass, 7, "Trombone"),
        preset ("instrument.brass.tuba", brass, 8, "Tuba"),
        preset ("instrument.brass.euphonium", brass, 25, "Euphonium"),
        preset ("instrument.strings.violin", strings, 0, "Violin"),
        preset ("instrument.strings.viola", strings, 9, "Viola"),
        preset ("instrument.strings.violoncello", strings, 10, "Cello, Violoncello"),
        preset ("instrument.strings.contrabass", strings, 11, "Contrabass, Double Bass"),
        preset ("instrument.pitchedpercussion.harp", pitched, 12, "Harp"),
        preset ("instrument.pitchedpercussion.timpani", pitched, 22, "Timpani"),
        preset ("instrument.pitchedpercussion.antiquecymbals", pitched, 24, "Antique Cymbals"),
        preset ("instrument.pitchedpercussion.glockenspiel", pitched, 27, "Glockenspiel"),
        preset ("instrument.pitchedpercussion.bells.tubular", pitched, 40, "Tubular Bells"),
        preset ("instrument.keyboard.piano", keyboard, 1, "Piano"),
        preset ("instrument.unpitched.drums", unpitched, 23, "Drum Kit, Drums"),
        preset ("instrument.unpitched.drums.bass", unpitched, 35, "Bass Drum"),
        preset ("instrument.unpitched.drums.cymbal", unpitched, 24, "Cymbal"),
        preset ("instrument.unpitched.drums.snare", unpitched, 34, "Snare Drum"),
        preset ("instrument.unpitched.drums.side", unpitched, 34, "Side Drum"),
        preset ("instrument.unpitched.drums.tenor.marching", unpitched, 29, "Tenor Drum"),
        preset ("instrument.unpitched.drums.tenor.marching.quads", unpitched, 29, "Quads"),
        preset (nullptr, unpitched, 36, "Sus. Cymbal, Sus. Cym, Sus. Cymbals"),
        preset ("instrument.unpitched.triangle", unpitched, 39, "Triangle"),
        preset ("instrument.unpitched.whip", unpitched, 38, "Whip, Slap Sticks"),
        preset ("instrument.fretted.guitar.classical", fretted, 13, "Classical Guitar"),
        preset ("instrument.fretted.guitar.acoustic", fretted, 28, "Acoustic Guitar"),
        preset ("instrument.fretted.guitar.electric", fretted, 14, "Electric Guitar"),
        preset ("instrument.fretted.guitar.bass", fretted, 17, "Bass Guitar"),
    };
}

TrackStylePreset TrackStyleFactoryPresetSvc::resolve (Staff staff) const
{
    const auto styleId = staff.getInstrumentType();

    if (auto found = lookupFactoryPresetByExactStyleId (styleId))
        return *found;

    // The name comes before the prefix because it can be more precise: an unlisted
    // "instrument.strings.solo" on a staff named "Viola" gets the viola picture, not the family's
    // violin. An id equal to a family's, such as "instrument.strings", has already returned above,
    // whatever the name.
    if (auto found = lookupFactoryPresetByStaffName (staff.getName()))
        return *found;

    if (auto found = lookupFactoryPresetByStyleIdPrefix (styleId))
        return *found;

    return presets[fallbackIndex];
}

std::optional<TrackStylePreset> TrackStyleFactoryPresetSvc::lookupFactoryPresetByExactStyleId (const juce::String& styleId) const
{
    if (styleId.isEmpty())
        return std::nullopt;

    // Ids are compared with case, unlike aliases.
    for (size_t i = 0; i < presets.size(); ++i)
        if (! presets[i].isDefault)
            for (const auto& entry : lists[i].styleIds)
                if (entry.id == styleId)
                    return presets[i];

    return std::nullopt;
}

std::optional<TrackStylePreset> TrackStyleFactoryPresetSvc::lookupFactoryPresetByStaffName (const juce::String& name) const
{
    if (name.trim().isEmpty())
        return std::nullopt;

    const NameText asGiven (name), cleaned (cleanedName (name));
    const TrackStylePreset* best = nullptr;
    auto bestScore = 0;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        if (presets[i].isDefault)
            continue;

        auto score = 0;

        // The length of the longest matching alias is the score, so the more specific name wins:
        // "Bass Clarinet in Bb" scores 8 for "Clarinet" and 13 for "Bass Clarinet".
        for (const auto& alias : lists[i].aliases)
            if (aliasMatches (alias.text, alias.words, asGiven) || aliasMatches (alias.text, alias.words, cleaned))
                score = std::max (score, alias.text.length());

        // Strictly greater keeps the earlier row on a tie, and with a start of 0 a row without a
        // match cannot win.
        if (score > bestScore)
        {
            best = &presets[i];
            bestScore = score;
        }
    }

    return best != nullptr ? std::optional<TrackStylePreset> (*best) : std::nullopt;
}

std::optional<TrackStylePreset> TrackStyleFactoryPresetSvc::lookupFactoryPresetByStyleIdPrefix (const juce::String& styleId) const
{
    if (styleId.isEmpty())
        return std::nullopt;

    const TrackStylePreset* best = nullptr;
    // Below any real depth, so that even an id without dots could win.
    auto bestDepth = -1;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        if (presets[i].isDefault)
            continue;

        for (const auto& entry : lists[i].styleIds)
        {
            // "instrument.brass.horn.alto" starts with "instrument.brass" (depth 1) and
            // "instrument.brass.horn" (depth 2); the deeper one gives the horn picture.
            if (styleId.startsWith (entry.id) && entry.depth > bestDepth)
            {
                best = &presets[i];
                bestDepth = entry.depth;
            }
        }
    }

    return best != nullptr ? std::optional<TrackStylePreset> (*best) : std::nullopt;
}
} // namespace oxt
