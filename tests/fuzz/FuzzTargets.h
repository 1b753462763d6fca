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
/** Reads the bytes as the request file a plug-in or launcher leaves. */
void requestFiles (const std::uint8_t* data, size_t size);

/** Reads the bytes as a state file (AppState.xml, a tool's state, the
    mailbox state). */
void stateFiles (const std::uint8_t* data, size_t size);
} // namespace qvfuzz
