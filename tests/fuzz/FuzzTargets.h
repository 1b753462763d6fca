#pragma once

#include <cstddef>
#include <cstdint>

// The bodies of the fuzz targets: each takes one input as any bytes. The
// fuzzers call them, and an ordinary test replays every saved input. Beside
// each, the largest input its tool takes plus one byte (<function>MaxBytes),
// which the fuzzer is given as -max_len, so that what it tries reaches as far
// as what the tool accepts.
namespace qvfuzz
{
/** Reads the bytes as a mailbox file and every line in every line format. */
void mailboxLines (const std::uint8_t* data, size_t size);

/** Reads the bytes as a frame from the host: a reply, then an intro reply. */
void hostReplies (const std::uint8_t* data, size_t size);

/** Reads the bytes as Oxtera's score description and loads it, whole and as
    a refresh. */
void scoreDescriptions (const std::uint8_t* data, size_t size);

/** Reads the bytes as a dropped MIDI file into an import payload, with
    snapping off and on an odd grid. */
void midiFiles (const std::uint8_t* data, size_t size);

/** Reads the bytes as the tag text a summons hands Sayvel and writes it
    back: the tag read again must write the same lines. */
void signatureTags (const std::uint8_t* data, size_t size);

/** Reads the bytes as the host's answer to Sayvel's "preApply" and builds
    the "apply" argument from it. */
void sayvelReplies (const std::uint8_t* data, size_t size);

/** Reads the bytes as a Quellan fingering preset: every fingering stored
    must write six hole symbols. */
void fingeringPresets (const std::uint8_t* data, size_t size);

/** Loads the bytes as a PDF, resolves and decodes every object, and writes
    an update of its first page. */
void pdfDocuments (const std::uint8_t* data, size_t size);

/** Parses the bytes as a content stream; the serialization read again must
    give the same serialization. */
void contentStreams (const std::uint8_t* data, size_t size);

/** Reads the bytes as the request file a plug-in or launcher leaves. */
void requestFiles (const std::uint8_t* data, size_t size);

/** Reads the bytes as a state file (AppState.xml, a tool's state, the
    mailbox state). */
void stateFiles (const std::uint8_t* data, size_t size);

/** Lexes and parses the bytes as an Orvex script; every tree accepted must
    print, and the printed text is parsed again. */
void orvexScripts (const std::uint8_t* data, size_t size);

/** Reads the bytes as a script tree in JSON and validates it: the answer is
    an error or none, asking whether it changes the score gives the same
    answer before and after, and a tree that passed passes again unchanged. */
void validatorTrees (const std::uint8_t* data, size_t size);

/** Reads the bytes as each of the plug-in engine's cache files: every line
    is a row or a rejected line, and a canonical VST line reads back the same. */
void pluginCacheLines (const std::uint8_t* data, size_t size);

/** Reads the bytes as Kelvra's layout script: the pages read follow one
    another, and written back as a script they read the same. */
void layoutScripts (const std::uint8_t* data, size_t size);

/** Reads the bytes as the assistant's score context and labels it; the same
    bytes as the host's answer to each developer read and to a fixture run. */
void scoreContexts (const std::uint8_t* data, size_t size);

/** Reads the bytes as the body of the assistant service's chat reply, with
    a success status and with an error status: a reply is either usable or
    carries a sentence for the user, never both. */
void chatReplies (const std::uint8_t* data, size_t size);

/** Reads the bytes as the body of each of the account service's replies
    (sign-in, verify, account, feedback), with a success status, a 401 and
    a server error. */
void accountReplies (const std::uint8_t* data, size_t size);

/** Reads the bytes as Zeltran's MuseScore reply file, and them and the
    reply's snapshot as a snapshot to convert: a reply still pending carries
    nothing, and every conversion either succeeds with bars or says why not. */
void museScoreReplies (const std::uint8_t* data, size_t size);

/** Reads the bytes as an embedded TrueType font for its notehead glyphs. */
void noteheadFonts (const std::uint8_t* data, size_t size);

/** Reads the bytes as an Oxtera peaks file; one read whole writes back as
    one that reads the same. */
void oxteraPeaks (const std::uint8_t* data, size_t size);

/** Reads the bytes as Oxtera's media pool and as an audio track's file of
    the sidecar; what loads writes back as what loads again. */
void oxteraSidecars (const std::uint8_t* data, size_t size);

/** Reads the bytes as Tovrin's store of removed rows, then records a row
    over it, reads it back and forgets it. */
void restorableStores (const std::uint8_t* data, size_t size);

/** Reads the bytes as the assistant's counts of refused scripts and records
    one more. */
void scriptRejectionLogs (const std::uint8_t* data, size_t size);

/** Reads the bytes as a MuseScore settings file for its plug-ins folder. */
void museScoreSettings (const std::uint8_t* data, size_t size);

/** Reads the bytes as one of the kit's small INI-like text databases. */
void textDatabases (const std::uint8_t* data, size_t size);

/** Reads the bytes as Tembrel's "fetch" reply and writes the line. */
void tembrelReplies (const std::uint8_t* data, size_t size);

/** Reads the bytes as Vinsker's part list and walks its parts procedure. */
void vinskerReplies (const std::uint8_t* data, size_t size);

/** Reads the bytes as Kelvra's page description and writes its script. */
void kelvraReplies (const std::uint8_t* data, size_t size);

/** Reads the bytes as Morvel's summons payload and "Apply" reply. */
void morvelMessages (const std::uint8_t* data, size_t size);

/** Reads the bytes as Vardex's summons payload and stem reply. */
void vardexMessages (const std::uint8_t* data, size_t size);

/** Reads the bytes as Omvelle's summons payload and "loadHostScore" answer. */
void omvelleMessages (const std::uint8_t* data, size_t size);

/** Reads the bytes as a clip Zeltran fetched and converts it every way a
    paste or a drag takes it. */
void zeltranConversions (const std::uint8_t* data, size_t size);

/** Reads the bytes as Brevon's fingering and draws its diagram. */
void brevonFingerings (const std::uint8_t* data, size_t size);

/** Reads the bytes as Oxtera's note preview text. */
void notePreviews (const std::uint8_t* data, size_t size);

/** Reads the bytes as the host's answer to Quellan's "autoInsert", from
    Sibelius and as MuseScore's reply file, and charts every note. */
void quellanReplies (const std::uint8_t* data, size_t size);

/** Reads the bytes as Lyrvane's summons payload, the key at the selection. */
void lyrvanePayloads (const std::uint8_t* data, size_t size);

/** Reads the bytes as the host's answer to Zeltran's fetch and paste: a
    clip kept reads back as kept and is drawn. */
void zeltranReplies (const std::uint8_t* data, size_t size);

/** Reads the bytes as the MuseScore plug-in's "plugin-lock.json". */
void zeltranPluginLocks (const std::uint8_t* data, size_t size);

/** Reads the bytes as the play-line position the host reports to Oxtera,
    stopped and playing, and as the answers of its tempo actions. */
void oxteraTransport (const std::uint8_t* data, size_t size);

/** Reads the bytes as an audio file of each format the tools read: Oxtera's
    media probe and peaks, Vardex's conversion of a stem. */
void audioFiles (const std::uint8_t* data, size_t size);

/** Reads the bytes as a state file, then each tool's readers of the
    properties that hold more than a number. */
void stateProperties (const std::uint8_t* data, size_t size);

extern const size_t quellanRepliesMaxBytes, lyrvanePayloadsMaxBytes, zeltranRepliesMaxBytes, zeltranPluginLocksMaxBytes,
    oxteraTransportMaxBytes, audioFilesMaxBytes, statePropertiesMaxBytes;

extern const size_t mailboxLinesMaxBytes, hostRepliesMaxBytes, scoreDescriptionsMaxBytes, midiFilesMaxBytes,
    signatureTagsMaxBytes, fingeringPresetsMaxBytes, pdfDocumentsMaxBytes, contentStreamsMaxBytes, requestFilesMaxBytes,
    stateFilesMaxBytes, orvexScriptsMaxBytes, validatorTreesMaxBytes, pluginCacheLinesMaxBytes, layoutScriptsMaxBytes,
    scoreContextsMaxBytes, chatRepliesMaxBytes, museScoreRepliesMaxBytes, noteheadFontsMaxBytes, oxteraPeaksMaxBytes,
    oxteraSidecarsMaxBytes, restorableStoresMaxBytes, scriptRejectionLogsMaxBytes,
    museScoreSettingsMaxBytes, textDatabasesMaxBytes, tembrelRepliesMaxBytes, vinskerRepliesMaxBytes, kelvraRepliesMaxBytes,
    morvelMessagesMaxBytes, vardexMessagesMaxBytes, omvelleMessagesMaxBytes, zeltranConversionsMaxBytes,
    brevonFingeringsMaxBytes, notePreviewsMaxBytes, sayvelRepliesMaxBytes, accountRepliesMaxBytes;
} // namespace qvfuzz
