#pragma once

#include "engine/comm/web-socket/HostInvocation.h"
#include "platform/TextDecoding.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// What several fuzz targets share: the bytes as the host's answer to a call,
// and a scratch folder for the readers that take only a file.
namespace qvfuzz
{
/** The bytes as the result of a host's reply, read through the one reader of
    every reply frame; void when the frame is no reply. */
inline juce::var hostReplyOf (const std::uint8_t* data, size_t size)
{
    const auto frame = "{\"returnValue\":{\"msgId\":1,\"methodRes\":" + platform::decodeUtf8 (data, size) + "}}";
    const auto reply = comm::invocation::readReply (frame);
    return reply ? reply->methodRes : juce::var();
}

/** The folder of this process's scratch files, made in the temporary folder
    (TMPDIR, else /tmp) when first asked for and removed with what it holds
    when the process ends: the suite replays every saved input in a process
    of its own, and an input may be 64 MiB. An invalid File when it could
    not be made. */
inline juce::File scratchFolder()
{
    struct Folder
    {
        juce::File file = juce::File::createTempFile ("qv-fuzz");
        bool made = file.createDirectory().wasOk();
        ~Folder() { file.deleteRecursively(); }
    };
    static const Folder folder;
    return folder.made ? folder.file : juce::File();
}

/** A file of that name in the scratch folder, holding the bytes; an
    invalid File when it could not be written. */
inline juce::File scratchFileWith (const char* name, const std::uint8_t* data, size_t size)
{
    const auto folder = scratchFolder();
    if (folder == juce::File())
        return {};
    const auto file = folder.getChildFile (name);
    if (! file.replaceWithData (data, size))
        return {};
    return file;
}
} // namespace qvfuzz
