/*
 * Answers free-text questions about using Sibelius from a fixed table of how-to rows. A search
 * lower-cases the query and splits it into words, then scores every row by the words and whole
 * phrases it shares with the row's topic and keywords. Rows that score nothing are dropped, and
 * the rest are sorted best first, cut to the requested number and copied into new objects for the
 * caller. The table is constant and no state is kept between searches, so the same query always
 * gives the same answer.
 */
#include "tools/cvt/catalog/SibeliusHelp.h"

#include "tools/cvt/model/PayloadKeys.h"

#include <algorithm>
#include <set>
#include <string>

namespace cvt
{
// Rows are filled by position, so the eight strings must keep their order: swapping two still
// compiles but puts text under the wrong property. kNumEntries has to change with the table, since
// too many rows fail to compile and too few leave zero-filled ones at the end. Ids are not unique
// keys; C3.5 and C3.1 each stand on two rows, which are found and returned separately. Row order
// decides between equal scores. Keep the text ASCII, which juce::String expects of a plain char
// pointer, and the keywords lower case and separated by commas.
const SibeliusHelp::Entry SibeliusHelp::kEntries[kNumEntries] = {
    { "C1.1",
      "Note input methods: mouse, computer keyboard, MIDI keyboard; duration or pitch first",
      "input notes, enter notes, note input, input methods, mouse input, alphabetic input, computer keyboard, letter names, step-time, step time, midi keyboard, caret, shadow note, pitch before duration, duration before pitch, speedy entry, finale, keyboard window, qwerty",
      "Note Input > Note Input > Input Notes",
      "N starts note input, Esc ends it",
      "1. Select the rest or bar where the music starts and press N (or, with nothing selected, pick a value on the Keypad and click in the score with the mouse). 2. Pick the duration on the numeric keypad (4 = quarter, 5 = half, 3 = eighth; 0 = a rest of that value). 3. Type the letter A-G, or play the note on a MIDI keyboard. Up/Down arrow moves the last note a step, Ctrl+Up/Down (Mac Cmd) an octave; Return on the main keyboard respells it. 4. To choose the pitch before the duration (as in Finale), set File > Preferences > Note Input > Note input preset to Pitch before duration. The on-screen Keyboard window (Ctrl+Alt+B) also inputs notes by clicking.",
      "runScript with AddNote on a NoteRest",
      "Reference Guide 2026.9, pp. 235, 243-249, 251-253, 277" },
    { "C1.2",
      "Keypad layouts F7-F12 and what each one holds",
      "keypad, keypad layouts, numeric keypad, f7, f8, f9, f10, f11, f12, common notes, more notes, beams, tremolos, articulations, jazz articulations, accidentals, laptop, notebook, keypad voices",
      "View > Panels > Keypad",
      "Ctrl+Alt+K (Mac Cmd+Option+K) shows the Keypad; F7-F12 switch layouts; + cycles layouts 3-6",
      "F7 common notes: durations, rest, dot, tie (Enter), natural/sharp/flat and the usual articulations. F8 more notes: very short and very long values, double dots, grace and cue notes, slides, brackets, bar rest (0). F9 beam groups and tremolos. F10 articulations, including the fermata and three custom slots. F11 jazz articulations, arpeggio lines and repeat bars. F12 unusual accidentals such as quarter tones. The bottom row picks voice 1-4 or All. On a laptop, choose the Notebook (laptop) features feature set in File > Preferences > Keyboard Shortcuts to use the main number keys.",
      "",
      "Reference Guide 2026.9, pp. 235-243" },
    { "C1.3",
      "Writing chords, rests, tuplets (triplets, nested tuplets) and voices 1-4",
      "chord, chords, rest, rests, bar rest, tuplet, tuplets, triplet, triplets, quintuplet, nested tuplets, ratio, voice, voices, voice 2, two voices, second voice, interval above, interval below",
      "Note Input > Note Input (Input Notes, Triplet); Note Input > Voices",
      "0 rest; 1-9 on the main keyboard adds an interval above (Shift+1-9 below); Ctrl+3 triplet, Ctrl+2-9 other tuplets (Mac Cmd); Alt+1-4 (Mac Option+1-4) voice",
      "Chords: after a note, type 1-9 on the main keyboard for an interval above, or Shift+letter to add that pitch; with a MIDI keyboard play the whole chord. Rests: 0 on the F7 layout; 0 on the F8 layout gives a bar rest. Tuplets: input the first note at the tuplet's unit value, then Ctrl+3 for a triplet; Note Input > Triplet > Other takes any number or ratio (5:3). For nested tuplets input the outermost one first. Voices: press N, then Alt+2 before the first note to write in voice 2; voices 1 and 3 stem up, 2 and 4 down.",
      "runScript: AddNote / RemoveNote on NoteRest; Transpose for intervals",
      "Reference Guide 2026.9, pp. 240, 244, 267-272, 296-301" },
    { "C1.4",
      "Swapping, merging and splitting voices",
      "swap voices, merge voices, split voices, combine voices, separate voices, move to voice, remove voice, delete voice, clear voice, two voices, voice 1, voice 2, voice 3, voice 4, chord, bottom note, top note, filter voice, filter bottom note, polyphony",
      "Note Input > Voices (Voice, Swap); Home > Select > Filters",
      "Alt+1-4 (Mac Option+1-4) moves the selection to a voice; Shift+V swaps voices 1 and 2; Ctrl+Alt+Shift+B filters the bottom notes; Ctrl+Alt+Shift+1-4 filters a voice",
      "Merge: select the passage and choose the target voice (Alt+1 puts everything in voice 1). Split: select the passage, filter the bottom notes (Home > Select > Filters > Notes in Chords > Bottom Note or Single Notes), then Alt+2; tidy any extra ties afterwards. Swap: select the passage and choose Note Input > Voices > Swap (Shift+V for 1 and 2). Merging or splitting drops one of the voices wherever there is a tuplet. Deleting the notes that are already in voice 2 is not a merge: clear that voice. If it has no notes, nothing changes.",
      "runScript: callMethod Execute voice1-voice4, filter_top_note, filter_bottom_note, filter_voice1-filter_voice4, swap_voices_*; Delete to remove notes in a voice",
      "Reference Guide 2026.9, pp. 296, 298-299" },
    { "C1.8",
      "Transposing music, adding octaves or intervals, transposing chord symbols",
      "transpose, transposition, transpose dialog, change key, by key, by interval, diatonic, octave, octaves, up an octave, add interval, add octave, double octave, semitone, half step, augmented fifth, diminished fifth, chord symbols, shift-t",
      "Note Input > Note Input > Transpose",
      "Shift+T opens Transpose; Ctrl+Up/Down (Mac Cmd) moves an octave; Up/Down moves a step without accidentals",
      "1. Select a passage, or Ctrl+A for the whole score. 2. Shift+T, then choose By key (target key; Closest, Up or Down) or By interval (Up/Down, the interval, and Major/Perfect, Augmented, Minor/Diminished or Diatonic). 3. Keep Transpose key signatures on for a system passage or the whole score, then OK. Chord symbols move with the notes. A key a half step down (D to Db) is an augmented unison, not a minor 2nd. To add a note above or below, type 1-9 on the main keyboard (Shift for below) or use Note Input > Intervals. An augmented fifth is a fifth (Augmented), eight semitones, not a sixth: a minor sixth is the same number of semitones spelled as the next letter.",
      "runScript callMethod Transpose (degree 7 + IntervalPerfect is an octave)",
      "Reference Guide 2026.9, pp. 274-276" },
    { "C1.9",
      "Flexi-time real-time recording: click, quantization, cleanup, respelling accidentals",
      "flexi-time, flexitime, flexi time, record, recording, real-time, real time, play in, metronome, click, quantize, quantization, renotate performance, clean up, overdub, wrong accidentals, respell, spelling",
      "Note Input > Flexi-time > Record; Flexi-time Options from the group's dialog launcher",
      "Ctrl+Shift+F (Mac Cmd+Shift+F) records, Space stops; Ctrl+Shift+O opens Flexi-time Options; Return on the main keyboard respells",
      "1. Set the time signature first, select the bar to start from (Shift-click a second staff for piano), press Ctrl+Shift+F and wait for the count-in bar. 2. Play legato with the click; Space stops. 3. In Flexi-time Options set Flexibility of tempo (None for a strict click), the Minimum note value, which tuplets to detect, one or multiple voices, and Replace or Overdub. Click sounds are in the Mixer. 4. Clean up with Note Input > Flexi-time > Renotate Performance; fix black notes spelled the wrong way with Respell (Return).",
      "runScript: Select then callMethod Execute(\"respell\")",
      "Reference Guide 2026.9, pp. 288-295" },
    { "C1.10",
      "Step-time and Flexi-time input for transposing instruments (concert or written pitch)",
      "transposing instrument, transposing instruments, written pitch, sounding pitch, concert pitch, transposing score, input pitches, input pitches option, pitches option, sounding, written, clarinet, horn, trumpet, saxophone, play the part",
      "Note Input > Note Input > Input pitches (Sounding or Written); Home > Instruments > Transposing Score",
      "Ctrl+Shift+T (Mac Cmd+Shift+T) switches Transposing Score",
      "1. To play the written notes of a part from a MIDI keyboard, set Input pitches to Written; to play what sounds, keep Sounding (the default, also in File > Preferences > Step-time and Flexi-time > Transposing Staves). 2. The setting applies to step-time and Flexi-time input alike. 3. Transposing Score only changes what is shown; playback is the same.",
      "runScript AddNote uses MIDI pitch (concert / sounding)",
      "Reference Guide 2026.9, pp. 171, 250, 295" },
    { "C1.11",
      "Re-input Pitches, the Pitch Correction tool and the Chord Input tool",
      "re-input pitches, reinput, re-enter pitches, change pitches, keep rhythm, same rhythm, pitch correction, chord input, add note to chord, drag pitch",
      "Note Input > Note Input > Re-input Pitches; Pitch Correction and Chord Input on Keypad layouts F7 and F8",
      "In Re-input Pitches, 0 on the keypad skips a note and Esc ends",
      "Re-input Pitches: select the first note, choose Re-input Pitches (the caret turns dotted), then type A-G or play each new pitch; rhythms stay and rests are skipped. Type accidentals after the letter. Pitch Correction (the - key position): select a note and drag the tool up/down for pitch, left/right for flat/sharp (Alt-drag for quarter tones). Chord Input (the + key position): click to add a third above, or drag to choose the added pitch.",
      "runScript Transpose on the existing notes keeps the rhythm",
      "Reference Guide 2026.9, pp. 239-240, 249" },
    { "C1.12",
      "Tab and guitar input: fretboard window, bends, slides, whammy bar, lute tablature",
      "tab, tablature, guitar, bass guitar, fret, fretboard, string, bend, pre-bend, slide, whammy, vibrato bar, hammer-on, pull-off, lute, banjo, notation to tab, dynamic guitar staves",
      "View > Panels > Fretboard; Home > Instruments > Add or Remove (Guitar [tab] or [notation & tab])",
      "Ctrl+Alt+E (Mac Cmd+Option+E) Fretboard; J bend; the slide button on F8; N then fret numbers",
      "Tab input: select a bar, press N, pick the duration, move between strings with Up/Down and type the fret number on the main keyboard. Notation to tab: Alt-click copy the passage onto a tab staff, or add a [notation & tab] guitar so both staves stay linked. Bends: J after the first note; slides: the slide button on F8; hammer-ons and pull-offs are slurs; whammy bar marks are in the Guitar category of Notations > Lines and Symbols. Lute tablature: add a lute instrument; the main number keys type the letters (0 = a).",
      "setSlides; addSlur",
      "Reference Guide 2026.9, pp. 253-262, 266" },
    { "C1.13",
      "Connecting MIDI devices, choosing input devices and input maps, MIDI guitar",
      "midi, midi keyboard, connect keyboard, usb, midi interface, input device, input devices, input map, midi thru, not working, no input, midi guitar, controller",
      "File > Preferences > Input Devices",
      "",
      "1. Connect the keyboard by USB (or through a MIDI interface) and switch it on before starting Sibelius. 2. In Preferences > Input Devices tick Use for the device and play: the Test light goes green. Click Find New Input Devices if it is missing, or restart Sibelius. 3. Pick an Input Map for keyboards with knobs and faders (MIDI keyboard works for most); switch on MIDI Thru only if the keyboard has no sounds of its own. 4. MIDI guitar: set Type to Guitar, the number of strings and the channel of the highest string; Omit Wrong Notes (Step-time and Flexi-time preferences) filters stray notes.",
      "runScript: callMethod Execute(\"preferences\") (opens Preferences; tell the user to choose Input Devices)",
      "Reference Guide 2026.9, pp. 16-17, 129, 280-288" },
    { "C1.14",
      "Arrange, Explode and Reduce: arranging styles and preparing the music",
      "arrange, arranging, orchestrate, orchestration, explode, reduce, reduction, piano reduction, keyboard reduction, arrange style, split chords, spread chords, implode, ensemble",
      "Note Input > Arrange (Arrange, Explode, Reduce)",
      "Ctrl+Shift+V (Mac Cmd+Shift+V) Arrange",
      "Arrange: copy a phrase (with the same number of voices throughout), select the destination staves, press Ctrl+Shift+V and choose a style (Orchestra, Band, Choir, 1 Family, Keyboard reduction...). Explode: select a passage on one staff and choose Explode (up to four staves), or use the Explode style. Reduce: select several staves and choose Reduce, or a Keyboard reduction style. Before: put occasional voice 2 notes in voice 2 throughout, remove 8va and pedal lines. After: fix notes out of range and merge unison voices with Alt+1.",
      "runScript to inspect notes; Execute(\"voice1\") to merge voices",
      "Reference Guide 2026.9, pp. 302-309" },
    { "C1.15",
      "Notate a chromatic or diatonic glissando between two notes",
      "glissando, chromatic glissando, diatonic glissando, notate glissando, fill glissando, scale between notes, notate glissando chromatic, notate glissando diatonic",
      "Note Input > Notate Glissando > Chromatic or Diatonic",
      "",
      "1. Select the note that starts the scale, then the note that ends it. 2. Choose Note Input > Notate Glissando > Chromatic or Diatonic (or search for those commands). 3. Sibelius fills in the scale between the two notes; the note values depend on the duration between them. It cannot always generate a scale, for example when a tuplet would cross a barline. Drawing a glissando or portamento line without filling notes is a different command (a slide line).",
      "runScript Execute notate_glissando_chromatic or notate_glissando_diatonic; slides via catalogued members",
      "Reference Guide 2026.9, p. 274" },
    { "C3.5",
      "Ossia staves: a small extra staff above or below a few bars",
      "ossia, ossia staff, ossia staves, alternative passage, alternative notes, small staff, incipit, cue staff",
      "Home > Instruments > Ossia Staff (Above or Below)",
      "",
      "1. Select the bars on one staff (a passage, not a system selection). 2. Choose Home > Instruments > Ossia Staff > Above or Below; a small staff appears over those bars only. 3. Write the alternative notes in the small staff as usual.",
      "Helpers.addOssia",
      "Reference Guide 2026.9, pp. 175-176" },
    { "C3.5",
      "Change which bars an existing ossia shows",
      "expand ossia, extend ossia, set the ossia, set ossia, ossia range, include measure, include bar, ossia bars, ossia to measures",
      "No ribbon command. The ossia staff stays; Sibelius hides it outside its bars with a change to No instrument (hidden).",
      "",
      "1. Find the existing small ossia staff. Changing its bars does not add a second ossia. 2. To include another bar, extend the span so that bar joins the bars it already covers (an ossia on bars 2-3 that should include measure 4 covers bars 2-4). 3. To set a new pair of bars, show only that pair. Notes already on the ossia stay; bars outside the new span are hidden.",
      "Helpers.setOssiaRange",
      "Reference Guide 2026.9, pp. 175-176" },
    { "C3.1",
      "Remove an ossia or extra staff without removing the instrument",
      "remove staff, delete staff, remove ossia, delete ossia, remove extra staff, delete extra staff, extra staff, remove a stave, delete a stave, one staff, single staff",
      "Home > Instruments (select the staff, then Delete)",
      "Ctrl+Shift+A (Mac Cmd+Shift+A) selects the whole staff after clicking one bar of it",
      "1. Click a bar of the ossia or extra staff, then Ctrl+Shift+A (Mac Cmd+Shift+A) to select the whole staff. 2. Press Delete: the staff and its music go, the rest of the instrument stays. Doing this on one of an instrument's own staves (the lower piano staff) deletes the whole instrument; to keep it, hide the staff instead with Layout > Hiding Staves > Hide Empty Staves.",
      "Helpers.removeStaff",
      "Reference Guide 2026.9, pp. 175-176 (ossia staves); extra staves are in the same Instruments chapter" },
    { "C3.1",
      "Reorder instruments (change the order of the instruments in the score)",
      "reorder instruments, instrument order, order of instruments, move instrument, move an instrument up, move an instrument down, change instrument order, score order, swap instruments, put instrument at the top",
      "Home > Instruments > Add or Remove",
      "I opens the Instruments dialog",
      "1. Home > Instruments > Add or Remove (or press I). 2. In the list of instruments in the score, click the instrument to move. 3. Click Move Up or Move Down until it is where you want it, then OK. The music and the staves of the instrument move with it.",
      "moveInstrument",
      "Reference Guide 2026.9, Instruments chapter; page to confirm" },
    { "C2.4",
      "Join or separate barlines between staves (barline groupings)",
      "join barlines, separate barlines, split barlines, connect barlines, barlines span staves, barlines across staves, barlines through staves, barline groups, barline groupings, barline joins, mensurstrich",
      "No Ribbon button: drag the barline in the score",
      "",
      "1. Click a barline between the two staves where it should join or break. 2. Drag its end down over the staves below to join them, or up to break the barline between staves. 3. The grouping applies to every bar of the score; for one bar only, use a special barline style (Notations > Barlines), such as Between Staves.",
      "setBarlineGroup",
      "Reference Guide 2026.9, Barlines (Notations chapter); page to confirm" },
    { "C4.10",
      "Import a House Style; Engraving Rules, note spacing and music fonts",
      "house style, import house style, house styles, engraving rules, music font, music fonts, edit all fonts, note spacing, reset note spacing, jazz house style, opus, inkpen, handwritten, .lib, space between staves, spaces between staves, spaces between systems, stave distance",
      "Appearance > House Style > Import; Appearance > House Style > Engraving Rules; Appearance > House Style > Edit All Fonts; Appearance > Reset Notes > Reset Note Spacing",
      "",
      "1. To change the look of the whole score (fonts, text styles, engraving, noteheads), choose Appearance > House Style > Import, pick a house style from the list or a .lib file, then OK. 2. Engraving Rules (Appearance > House Style > Engraving Rules) edits those options without importing a whole style. 3. Edit All Fonts changes the main music and text fonts. Reset Note Spacing (select the bars first) restores default spacing.",
      "describeObject EngravingRules then runScript setProp; runScript: callMethod Execute(\"reset_note_spacing\")",
      "Reference Guide 2026.9, House Style (Appearance)" },
    { "C4.13",
      "Title page and blank pages before the music",
      "title page, blank page, blank pages, title pages, front page, cover page, score info, title, subtitle, composer, dedication, first page",
      "Layout > Title Page (or Layout > Breaks > Special Page Break); File > Score Info",
      "",
      "1. Put the title, subtitle, composer, lyricist and dedication in File > Score Info. When the first page of music uses those Score Info wildcards, the text updates automatically. 2. For a blank title page before the music, choose Layout > Title Page, or select the first bar and choose Layout > Breaks > Special Page Break, then add one blank page before the first page of music. Title, subtitle, composer and similar first-page texts are copied onto that blank page in their blank-page styles. 3. You can also format the first page of music as a title page without a blank page, using the Score Info fields and page-aligned text styles. 4. On the blank title page you can hide, show, move, change font or size, remove, or add extra text (blank-page styles). That is not the first page of music.",
      "runScript on SystemStaff / DocumentSetup; Score Info fields via describeObject",
      "Reference Guide 2026.9, Title pages / blank pages (Layout); Score Info (File)" },
    { "C4.14",
      "Gap before a bar: visual space between bars without inserting a bar or a break",
      "gap before bar, gap before a bar, gap between bars, visual space, visual separation, separation between bars, space before bar, inspector gap, bars panel",
      "Inspector > Bars > Gap before bar",
      "",
      "Select the bar (or the barline) and open the Inspector. In the Bars panel, Gap before bar is a distance in spaces inserted before that bar. It does not add an empty bar and it is not a system or page break. 0 clears the gap. The same value is applied on every staff of that bar.",
      "setGapBefore",
      "Reference Guide 2026.9, Inspector Bars panel (Layout)" },
    { "C4.15",
      "Page margins in Document Setup",
      "page margins, margins, document setup, top margin, bottom margin, left margin, right margin, page margin, millimetres, millimeters, inches, facing pages, mirrored margins",
      "Layout > Document Setup",
      "",
      "1. Choose Layout > Document Setup. Page margins (top, bottom, left, right) are distances from the edge of the page. 2. Units can be millimetres, inches or points (the dialog has its own unit setting). 3. Same keeps left and right pages identical. Mirrored swaps left and right on facing pages. Different lets left-hand and right-hand pages have their own left and right margins. Top and bottom are always shared.",
      "setMargins",
      "Reference Guide 2026.9, Document Setup (Layout)" },
    { "C4.16",
      "Page size in Document Setup",
      "page size, paper size, document size, a4, letter, tabloid, legal, custom page, orientation, portrait, landscape, paper",
      "Layout > Document Setup",
      "",
      "1. Choose Layout > Document Setup. Page size is a named paper size (A4, Letter, and the other sizes in the dialog) or a custom width and height. 2. Orientation is portrait or landscape. Changing orientation swaps the left and right margins with top and bottom. 3. Units can be millimetres, inches or points (the dialog has its own unit setting).",
      "ActiveScore then DocumentSetup; describeObject DocumentSetup; setProp PageSize (A4) or PageWidth/PageHeight",
      "Reference Guide 2026.9, Document Setup (Layout)" },
    { "C4.17",
      "Staff size in Document Setup",
      "staff size, stave size, staff height, stave height, stave, rastral, millimetre staff",
      "Layout > Document Setup",
      "",
      "1. Choose Layout > Document Setup. Staff size is the height of a five-line stave. 2. Changing it scales the music on the page; page size and page margins stay as they are. 3. Units can be millimetres, inches or points (the dialog has its own unit setting).",
      "describeObject DocumentSetup then runScript setProp StaffSize",
      "Reference Guide 2026.9, Document Setup (Layout)" },
};

namespace
{
    // Tells whether a word is too common to say anything about the subject of a question. The
    // comparison is exact and case-sensitive against lower-case entries, so the token has to be
    // lower-cased beforehand, as search does with the whole query. It is also tested in its full
    // form, before any plural "s" is dropped.
    bool isStopWord (const juce::String& token)
    {
        // Built once, on the first call, and only read afterwards; C++ makes that first
        // initialization safe across threads. Verbs such as "input" are listed because they occur
        // in rows on quite different subjects. They can still count inside a phrase: for "input
        // notes" the first row gets 1 for "notes" and 2 for the keyword phrase "input notes", 3 in
        // all, although "input" alone adds nothing.
        static const std::set<std::string> words {
            "a", "add", "an", "and", "are", "at", "be", "by", "can", "create", "do", "does", "enter", "for", "from", "get", "how", "i", "in", "input", "into", "is", "it", "make", "me", "my", "of", "on", "or", "put", "should", "sibelius", "that", "the", "this", "to", "use", "using", "want", "way", "what", "where", "which", "with", "write", "you", "your"
        };
        return words.count (token.toStdString()) > 0;
    }

    /** Plural "s" dropped from words of four letters or more, but not "ss". */
    juce::String stem (const juce::String& token)
    {
        // Short words stay whole, because cutting them would leave two letters or fewer, and such
        // a fragment would be found inside many unrelated words. Four letters is the shortest
        // length that is cut, so "bars" becomes "bar".
        if (token.length() < 4)
            return token;
        // Turns "voices" into "voice" and "staves" into "stave", while "bass" keeps its ending.
        // Only the query word is shortened, never the table. That is enough because the result is
        // searched for as a part of the row's text: "voice" is found in both "voice" and "voices",
        // whereas an unshortened "voices" would miss a row that has only the singular.
        if (token.endsWith ("s") && ! token.endsWith ("ss"))
            return token.dropLastCharacters (1);
        return token;
    }

    // Rates one row for a query: 1 point for each query word found in the row and 2 for each
    // keyword phrase found in the query. Both arguments must come from the same lower-cased query.
    // For "delete voice 2", the row on swapping and merging voices gets 1 each for "delete" and
    // "voice", then 2 each for the phrases "delete voice" and "voice 2", 6 in all. The row on
    // chords and tuplets gets 1 for "voice" and 2 for "voice 2", so 3.
    int score (const SibeliusHelp::Entry& row, const juce::String& loweredQuery, const juce::StringArray& tokens)
    {
        // Only the topic and the keywords are searched. A word that stands just in the steps, the
        // ribbon path or the shortcut does not find its row: "mixer" occurs in the Flexi-time
        // steps but gives no result. To make a row answer to a new word, add that word to its
        // keywords. The space between the two parts keeps the end of the topic from running into
        // the first keyword.
        const auto text = juce::String (row.topic).toLowerCase() + " " + juce::String (row.keywords).toLowerCase();
        int total = 0;
        // One-letter tokens and stop words are skipped, so the "2" of "voice 2" counts only
        // through the phrases below. A hit is a substring match, so "tuplet" is found in
        // "quintuplet" as well. A query word adds one point however often the row repeats it,
        // which keeps rows with long keyword lists from winning by repetition; a word typed twice
        // in the query, though, is counted twice.
        for (const auto& token : tokens)
            if (token.length() >= 2 && ! isStopWord (token) && text.contains (stem (token)))
                ++total;

        juce::StringArray pieces;
        // Splits at commas only, so a keyword of several words stays in one piece. The empty last
        // argument means that no character is treated as a quote.
        pieces.addTokens (row.keywords, ",", "");
        for (auto piece : pieces)
        {
            // Each piece after the first starts with the blank that follows its comma. Without the
            // trim, a single word such as " f7" would contain a space and pass for a phrase, and a
            // real phrase would be missed at the very start of a query. The loop variable is a
            // copy, so trimming leaves the array as it was.
            piece = piece.trim();
            // Single-word keywords are left out here, since the word loop has already counted
            // them. A phrase has to stand in the query unbroken and is compared exactly as the
            // table spells it, without lower-casing or stemming. "extend the ossia to bar 5"
            // therefore does not contain "extend ossia", and the row on changing an ossia's bars
            // scores 3 from "extend", "ossia" and "bar" alone. The row on creating an ossia lacks
            // "extend" and gets 2. A singular phrase also fits its plural: "bar rest" is found in
            // "bar rests".
            if (piece.containsChar (' ') && loweredQuery.contains (piece))
                total += 2;
        }
        return total;
    }
} // namespace

// Returns the best rows as an array of objects, best first, without their scores, so the order is
// the only sign of how well a row fits. When nothing matches, or the query is empty, the array is
// empty and the caller has to deal with that.
juce::Array<juce::var> SibeliusHelp::search (const juce::String& query, int maxResults)
{
    // Lower-cased once here, because the stop words, the row text and the phrases are all compared
    // case-sensitively. The unsplit text is kept beside the tokens since the phrase test needs the
    // words with the spaces between them.
    const auto lowered = query.toLowerCase();
    juce::StringArray tokens;
    tokens.addTokens (lowered, " ,.;:/?!()\"", "");
    tokens.removeEmptyStrings();

    // Holds pointers into the constant table rather than copies of the rows. They stay valid
    // because the table lives as long as the program, and the sort then moves only small pairs.
    std::vector<std::pair<int, const Entry*>> scored;
    for (const auto& row : kEntries)
        if (const auto s = score (row, lowered, tokens); s > 0)
            scored.emplace_back (s, &row);
    std::stable_sort (scored.begin(), scored.end(), [] (const auto& a, const auto& b)
                      { return a.first > b.first; });

    juce::Array<juce::var> notes;
    // The index is converted to int so that the comparison with maxResults is signed. A limit of
    // zero or less then gives an empty array, where an unsigned comparison would turn a negative
    // limit into a huge one.
    for (size_t i = 0; i < scored.size() && (int) i < maxResults; ++i)
    {
        const auto& row = *scored[i].second;
        // The object is reference-counted: the var made when it is added below takes ownership, so
        // nothing here deletes it. Each call creates new objects, and a caller may change them
        // without touching the table.
        auto* o = new juce::DynamicObject();
        o->setProperty (keys::id, row.id);
        o->setProperty (keys::topic, row.topic);
        o->setProperty (keys::ribbon, row.ribbon);
        // Looks at the first character, so an empty text leaves the property out instead of
        // sending an empty one; whoever reads the result must accept that it is absent. The
        // pointer itself is not tested, so a row has to supply a string here even when there is
        // nothing to say. The same holds for assistantCanDo below, while the other properties are
        // set on every result.
        if (*row.shortcut != 0)
            o->setProperty (keys::shortcut, row.shortcut);
        o->setProperty (keys::steps, row.steps);
        if (*row.assistantCanDo != 0)
            o->setProperty (keys::assistantCanDo, row.assistantCanDo);
        o->setProperty (keys::guideRef, row.guideRef);
        notes.add (juce::var (o));
    }
    return notes;
}
} // namespace cvt
