/*
 * Writes the new content to a temporary file beside the target and renames it into place, so the
 * target's name never refers to a half-written file. Staying in one folder keeps both on one file
 * system, which rename needs. The text overload passes its UTF-8 bytes to the other.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{
namespace
{
    bool writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto n = ::write (fd, data, size);
            if (n < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            // A write may take fewer bytes than asked: after 4096 of 10000, the loop goes on with
            // the remaining 5904.
            data += n;
            size -= static_cast<size_t> (n);
        }
        return true;
    }

    void syncFolder (const juce::File& folder)
    {
        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0)
        {
            ::fsync (fd);
            ::close (fd);
        }
    }
} // namespace

bool replaceFileAtomically (const juce::File& target, const void* data, size_t size)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    // A hidden name of the target's own, unique per process and call, so two
    // writers never share a temporary file and a reader listing the folder
    // for caches never picks one up.
    static std::atomic<int> counter { 0 };
    const auto temp = folder.getChildFile ("." + target.getFileName() + ".tmp-"
                                           + juce::String (::getpid()) + "-" + juce::String (++counter));
    const auto tempPath = temp.getFullPathName();

    const auto fd = ::open (tempPath.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Flushed before the rename: otherwise a crash could leave the target's name on a file whose
    // bytes never reached the disk.
    const bool written = writeAll (fd, static_cast<const char*> (data), size) && ::fsync (fd) == 0;
    const bool closed = ::close (fd) == 0;
    if (! written || ! closed || ::rename (tempPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        ::unlink (tempPath.toRawUTF8());
        return false;
    }
    // Makes the rename itself last; by now the target is replaced, so the result no longer depends
    // on this.
    syncFolder (folder);
    return true;
}

bool replaceFileAtomically (const juce::File& target, const juce::String& utf8Text)
{
    return replaceFileAtomically (target, utf8Text.toRawUTF8(), utf8Text.getNumBytesAsUTF8());
}
} // namespace platform
