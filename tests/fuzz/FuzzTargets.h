#pragma once

#include <cstddef>
#include <cstdint>

// The bodies of the fuzz targets: each takes one input as any bytes. The
// fuzzers call them, and an ordinary test replays every saved input.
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

/** Reads the bytes as Sayvel's signature tag and writes it back: the tag
    read again must write the same lines. */
void signatureTags (const std::uint8_t* data, size_t size);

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

/** Reads the bytes as Zeltran's MuseScore reply file, and them and the
    reply's snapshot as a snapshot to convert: a reply still pending carries
    nothing, and every conversion either succeeds with bars or says why not. */
void museScoreReplies (const std::uint8_t* data, size_t size);

} // namespace qvfuzz
