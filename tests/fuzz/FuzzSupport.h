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

/** A file of that name in one folder of this process, holding the bytes;
    an invalid File when it could not be written. */
inline juce::File scratchFileWith (const char* name, const std::uint8_t* data, size_t size)
{
    static const auto folder = juce::File::createTempFile ("qv-fuzz");
    static const bool made = folder.createDirectory().wasOk();
    const auto file = folder.getChildFile (name);
    if (! made || ! file.replaceWithData (data, size))
        return {};
    return file;
}
} // namespace qvfuzz
