/*
 * Moves items into the user's trash folder and hands files and folders to the desktop's opener. A
 * trash move writes the record first and renames the item second, so creating the record is what
 * reserves the name, and a failed rename takes the record back. Revealing a file is opening the
 * folder around it.
 */
#include "platform/FileManager.h"

#include "platform/Places.h"
#include "platform/ProcessRunner.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fileManager
{
namespace
{
// The trash record's path: percent-encoded as a URL path, "/" kept.
juce::String encodeTrashPath (const juce::String& path)
{
    juce::String out;
    for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        // Works on UTF-8 bytes, not characters: a space becomes "%20", and "é", which is two
        // bytes, becomes "%C3%A9".
        const auto c = (unsigned char) *p;
        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out << (char) c;
        else
            out << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return out;
}

// Claims a trash name by creating its record exclusively, so two moves
// never pick the same name.
bool claimRecord (const juce::File& record, const juce::String& content)
{
    // O_EXCL makes the check for the name and its creation one step; a record that exists already
    // makes the open fail.
    const int fd = ::open (record.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const auto* bytes = content.toRawUTF8();
    const auto size = std::strlen (bytes);
    const bool written = ::write (fd, bytes, size) == (ssize_t) size;
    ::close (fd);
    // A record cut short is removed, which also frees the name again.
    if (! written)
        ::unlink (record.getFullPathName().toRawUTF8());
    return written;
}
} // namespace

bool moveToTrash (const juce::File& item, const Places& places)
{
    // lstat looks at a link itself, so a link whose target is gone still counts as an item.
    struct stat st {};
    if (::lstat (item.getFullPathName().toRawUTF8(), &st) != 0)
        return false;

    const auto trash = places.trashFolder();
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (! files.createDirectory() || ! info.createDirectory())
        return false;

    const auto record = "[Trash Info]\nPath=" + encodeTrashPath (item.getFullPathName())
                        + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";

    const auto baseName = item.getFileName();
    // Tries "a.txt", then "a.txt 2" up to "a.txt 999". A rename replaces a file that is already
    // there, so a name whose target exists is passed over even when it has no record.
    for (int attempt = 1; attempt < 1000; ++attempt)
    {
        const auto name = attempt == 1 ? baseName : baseName + " " + juce::String (attempt);
        const auto infoFile = info.getChildFile (name + ".trashinfo");
        const auto target = files.getChildFile (name);
        if (::access (target.getFullPathName().toRawUTF8(), F_OK) == 0 || ! claimRecord (infoFile, record))
            continue;

        if (std::rename (item.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
            return true;

        // Another file system: the item stays where it is rather than being
        // half copied into the trash.
        infoFile.deleteFile();
        return false;
    }
    return false;
}

bool revealInFileManager (const juce::File& file, ProcessRunner& runner)
{
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();
    return openWithDefaultApplication (folder, runner);
}

bool openWithDefaultApplication (const juce::File& file, ProcessRunner& runner)
{
    return runner.start ({ "xdg-open", file.getFullPathName() });
}
} // namespace platform::fileManager
