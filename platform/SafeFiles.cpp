#include "platform/SafeFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files
{
namespace
{
constexpr const char* temporaryMark = ".qvtmp-";

juce::String systemError (const char* what, const juce::File& file)
{
    return juce::String (what) + " " + file.getFullPathName() + ": " + juce::String (std::strerror (errno));
}

bool writeAll (int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto written = ::write (fd, p, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += written;
        size -= (size_t) written;
    }
    return true;
}

void syncFolder (const juce::File& folder)
{
    // Makes the rename itself survive a power cut; a folder that cannot be
    // opened for this leaves the data written all the same.
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
} // namespace

ReadResult readRegularFile (const juce::File& file, const ReadOptions& options)
{
    ReadResult result;
    const auto path = file.getFullPathName();
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (options.refuseLinks)
        flags |= O_NOFOLLOW;

    const int fd = ::open (path.toRawUTF8(), flags);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            result.status = ReadStatus::missing;
        else if (errno == ELOOP && options.refuseLinks)
            result.status = ReadStatus::link;
        else if (errno == ENXIO)
            result.status = ReadStatus::notRegular; // a socket, or a FIFO's device side
        else
        {
            result.status = ReadStatus::failed;
            result.error = systemError ("cannot open", file);
        }
        return result;
    }

    struct stat st {};
    if (::fstat (fd, &st) != 0)
    {
        result.status = ReadStatus::failed;
        result.error = systemError ("cannot inspect", file);
    }
    else if (! S_ISREG (st.st_mode))
        result.status = ReadStatus::notRegular;
    else if (options.requireOwnUser && st.st_uid != ::geteuid())
        result.status = ReadStatus::foreign;
    else if (st.st_size > options.maxBytes)
    {
        result.status = ReadStatus::tooBig;
        result.size = st.st_size;
    }
    else
    {
        // One byte past the bound tells a file that grew since fstat.
        const auto capacity = (size_t) st.st_size + 1;
        result.bytes.setSize (capacity);
        size_t total = 0;
        result.status = ReadStatus::ok;
        for (;;)
        {
            if (total == result.bytes.getSize())
            {
                if ((juce::int64) total > options.maxBytes)
                {
                    result.status = ReadStatus::tooBig;
                    result.size = (juce::int64) total;
                    break;
                }
                result.bytes.setSize (std::min ((size_t) options.maxBytes + 1, total * 2 + 1), false);
            }

            const auto got = ::read (fd, static_cast<char*> (result.bytes.getData()) + total, result.bytes.getSize() - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                result.status = ReadStatus::failed;
                result.error = systemError ("cannot read", file);
                break;
            }
            if (got == 0)
                break;
            total += (size_t) got;
        }

        if (result.status == ReadStatus::ok)
        {
            if ((juce::int64) total > options.maxBytes)
            {
                result.status = ReadStatus::tooBig;
                result.size = (juce::int64) total;
            }
            else
                result.bytes.setSize (total);
        }
    }

    if (result.status != ReadStatus::ok)
        result.bytes.reset();
    ::close (fd);
    return result;
}

bool appendNoFollow (const juce::File& file, const void* data, size_t size, bool& replacedLink, juce::String& error)
{
    replacedLink = false;
    const auto path = file.getFullPathName().toStdString();
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

    int fd = ::open (path.c_str(), flags, 0644);
    if (fd < 0 && errno == ELOOP)
    {
        // A link where the kit keeps its own file: the link goes, never what it points at.
        if (::unlink (path.c_str()) != 0)
        {
            error = systemError ("cannot remove the link", file);
            return false;
        }
        replacedLink = true;
        fd = ::open (path.c_str(), flags | O_EXCL, 0644);
    }

    if (fd < 0)
    {
        error = systemError ("cannot open", file);
        return false;
    }

    struct stat st {};
    if (::fstat (fd, &st) != 0 || ! S_ISREG (st.st_mode))
    {
        ::close (fd);
        error = "not a regular file: " + file.getFullPathName();
        return false;
    }

    const bool ok = writeAll (fd, data, size) && ::fsync (fd) == 0;
    if (! ok)
        error = systemError ("cannot write", file);
    ::close (fd);
    return ok;
}

bool replaceFileAtomically (const juce::File& file, const void* data, size_t size)
{
    juce::String error;
    return replaceFileAtomically (file, data, size, error);
}

bool replaceFileAtomically (const juce::File& file, const juce::String& text)
{
    return replaceFileAtomically (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool removeLinkAt (const juce::File& path)
{
    struct stat st {};
    const auto name = path.getFullPathName();
    if (name.isEmpty() || ::lstat (name.toRawUTF8(), &st) != 0 || ! S_ISLNK (st.st_mode))
        return false;
    return ::unlink (name.toRawUTF8()) == 0;
}

juce::File setLinkAside (const juce::File& path)
{
    struct stat st {};
    const auto name = path.getFullPathName();
    if (name.isEmpty() || ::lstat (name.toRawUTF8(), &st) != 0 || ! S_ISLNK (st.st_mode))
        return {};
    for (int n = 1; n < 1000; ++n)
    {
        const auto aside = path.getSiblingFile (path.getFileName() + ".link-aside" + (n == 1 ? juce::String() : "-" + juce::String (n)));
        struct stat taken {};
        if (::lstat (aside.getFullPathName().toRawUTF8(), &taken) == 0)
            continue;
        // rename moves the link itself; it never follows one.
        return ::rename (name.toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0 ? aside : juce::File();
    }
    return {};
}

bool mayReplace (const juce::File& file)
{
    struct stat st {};
    const auto name = file.getFullPathName();
    if (name.isEmpty() || ::lstat (name.toRawUTF8(), &st) != 0)
        return true;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access (name.toRawUTF8(), W_OK) == 0;
}

bool isKitTemporaryName (const juce::String& fileName)
{
    return fileName.startsWithChar ('.') && fileName.contains (temporaryMark);
}

bool replaceFileAtomically (const juce::File& file, const void* data, size_t size, juce::String& error)
{
    const auto folder = file.getParentDirectory();
    if (! folder.createDirectory())
    {
        error = "cannot create the folder " + folder.getFullPathName();
        return false;
    }

    // mkstemp opens with O_CREAT | O_EXCL, which never follows a link.
    auto pattern = folder.getChildFile ("." + file.getFileName() + temporaryMark + "XXXXXX").getFullPathName().toStdString();
    const int fd = ::mkostemp (pattern.data(), O_CLOEXEC);
    if (fd < 0)
    {
        error = systemError ("cannot create a temporary file beside", file);
        return false;
    }
    ::fchmod (fd, 0644);

    const bool written = writeAll (fd, data, size) && ::fsync (fd) == 0;
    if (! written)
        error = systemError ("cannot write", file);
    ::close (fd);

    if (! written || ::rename (pattern.c_str(), file.getFullPathName().toRawUTF8()) != 0)
    {
        if (written)
            error = systemError ("cannot replace", file);
        ::unlink (pattern.c_str());
        return false;
    }

    syncFolder (folder);
    return true;
}

int removeStaleTemporaries (const juce::File& folder)
{
    int removed = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto child = entry.getFile();
        if (! isKitTemporaryName (child.getFileName()))
            continue;

        struct stat st {};
        if (::lstat (child.getFullPathName().toRawUTF8(), &st) == 0 && ! S_ISDIR (st.st_mode)
            && ::unlink (child.getFullPathName().toRawUTF8()) == 0)
            ++removed;
    }
    return removed;
}
} // namespace platform::files
