#include "platform/SafeFiles.h"

#include "platform/TextDecoding.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::files
{
namespace
{
constexpr const char* temporaryMark = ".qvtmp-";
constexpr const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int randomLetters = 6;
constexpr int checkLetters = 6;

bool isLetterOrDigit (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The check that ends a temporary's name: six letters and digits of a hash
// of the rest of it, so that another program's name which merely looks
// like one ("notes.txt.qvtmp-999999-backup") is told from the kit's.
std::string checkOf (const char* name, size_t length)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ (unsigned char) name[i]) * 1099511628211ull;
    std::string check;
    for (int i = 0; i < checkLetters; ++i, hash /= sizeof (letters) - 1)
        check += letters[hash % (sizeof (letters) - 1)];
    return check;
}

// Whether the whole name is one the safe writer gives its temporaries:
// "." + the target's name + ".qvtmp-" + the writer's pid + "-" + six
// random letters and digits + "-" + their check. Anything else, a part of
// a name included, is some other program's.
bool isWholeTemporaryName (const char* name)
{
    const auto length = std::strlen (name);
    const auto markLength = std::strlen (temporaryMark);
    // From the end: the check, its dash, the random letters, their dash.
    const auto tail = (size_t) (checkLetters + 1 + randomLetters + 1);
    if (name[0] != '.' || length < 2 + markLength + 1 + tail)
        return false;
    const char* end = name + length;
    const char* check = end - checkLetters;
    const char* random = check - 1 - randomLetters;
    if (check[-1] != '-' || random[-1] != '-' || ! std::all_of (random, random + randomLetters, isLetterOrDigit))
        return false;
    const char* digitsEnd = random - 1;
    const char* digits = digitsEnd;
    while (digits > name && digits[-1] >= '0' && digits[-1] <= '9')
        --digits;
    const auto pidDigits = digitsEnd - digits;
    if (pidDigits < 1 || pidDigits > 10 || (size_t) (digits - name) < 2 + markLength
        || std::strncmp (digits - markLength, temporaryMark, markLength) != 0)
        return false;
    return checkOf (name, (size_t) (check - 1 - name)) == std::string (check, (size_t) checkLetters);
}

// The process's umask, read without setting it (umask() sets as it reads,
// which would race with files other threads create); none when the system
// does not say.
std::optional<mode_t> currentUmask()
{
    const int fd = ::open ("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[4096];
    size_t total = 0;
    for (ssize_t got; total < sizeof (buffer) - 1 && (got = ::read (fd, buffer + total, sizeof (buffer) - 1 - total)) != 0;)
    {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        total += (size_t) got;
    }
    ::close (fd);
    buffer[total] = 0;
    const char* line = std::strstr (buffer, "\nUmask:");
    if (line == nullptr)
        return std::nullopt;
    char* end = nullptr;
    const auto mask = std::strtoul (line + 8, &end, 8);
    return end != line + 8 ? std::optional<mode_t> ((mode_t) (mask & 0777)) : std::nullopt;
}

// A new temporary file beside `file`, created exclusively (never through a
// link) and locked for as long as its writer holds it open, or -1 when none
// could be made. It is made without any permission and takes `mode` (which
// the umask may narrow further) only once the lock is held: a sweeper that
// sees a mode knows the lock was taken. `path` is where it is.
int createTemporaryBeside (const juce::File& file, mode_t mode, std::string& path)
{
    thread_local std::mt19937 random { std::random_device {}() };
    std::uniform_int_distribution<size_t> pick (0, sizeof (letters) - 2);

    const auto folder = file.getParentDirectory().getFullPathName().toStdString();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string letters6;
        for (int i = 0; i < randomLetters; ++i)
            letters6 += letters[pick (random)];
        path = folder + "/" + temporaryNameFor (file.getFileName(), (int) ::getpid(), letters6).toStdString();
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        // A system that keeps no locks leaves the file unlocked: a sweeper's
        // own lock then fails too, and it leaves the file.
        if (::flock (fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        {
            ::unlink (path.c_str());
            ::close (fd);
            continue;
        }
        if (::fchmod (fd, mode & ~currentUmask().value_or (0)) != 0)
        {
            const int error = errno;
            ::unlink (path.c_str());
            ::close (fd);
            errno = error;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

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

// A file replaced keeps who owns it and who may read and write it (a
// user's 0600 score stays the user's and 0600, whoever writes it); its
// set-id bits go, as any write by another program clears them. A link at
// the path is replaced, not followed, so its target is not asked: the new
// file is the writer's and takes the umask, as a new file does. The owner
// is set first, since a change of owner clears the mode's set-id bits. A
// writer that may not give the file away (only root may) still gives it the
// group where it may, and it was this user's file anyway.
void keepOwner (int fd, const struct stat& existing)
{
    const bool ownerKept = ::fchown (fd, existing.st_uid, existing.st_gid) == 0;
    [[maybe_unused]] const bool groupKept = ownerKept || ::fchown (fd, (uid_t) -1, existing.st_gid) == 0;
}

// The mode the file is to have once replaced: the mode of the regular file
// it replaces, or what the umask makes of a new file's 0666; none when the
// umask cannot be read, and the temporary keeps the mode it was made with.
std::optional<mode_t> finalModeOf (const struct stat* existing)
{
    if (existing != nullptr)
        return (mode_t) (existing->st_mode & 0777);
    if (const auto mask = currentUmask())
        return (mode_t) (0666 & ~*mask);
    return std::nullopt;
}

// Removes the temporary of that name in the folder when it is provably a
// leftover of the safe writer: its whole name the writer's, a regular file
// of this user's with a mode (so its writer had locked it), and no lock on
// it: a writer holds its temporary's lock from the moment it gives it a
// mode until it is renamed or removed, wherever that writer runs (another
// pid namespace, another machine on a shared disk), and loses it only when
// it ends. The lock is held while the name is removed, and the name must
// still be that file's. In every doubt (a system without locks, a file that
// cannot be opened) the file stays. Answers whether it was removed.
bool removeIfLeftOver (int folderFd, const char* name)
{
    if (! isWholeTemporaryName (name))
        return false;
    struct stat named {};
    if (::fstatat (folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (named.st_mode) || named.st_uid != ::geteuid()
        || (named.st_mode & 0777) == 0)
        return false;
    int fd = ::openat (folderFd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        fd = ::openat (folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened {};
    bool removed = false;
    if (::flock (fd, LOCK_EX | LOCK_NB) == 0 && ::fstat (fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino
        && (opened.st_mode & 0777) != 0)
    {
        struct stat now {};
        removed = ::fstatat (folderFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino
                  && ::unlinkat (folderFd, name, 0) == 0;
    }
    ::close (fd);
    return removed;
}

// Removes, from the folder a replacement writes into, the temporaries a
// writer of the kit left there when it was killed mid-write (a stem's
// conversion, an export): only those removeIfLeftOver proves to be
// leftovers. Nothing else in the folder is asked about.
void removeTemporariesOfGoneWriters (const juce::File& folder)
{
    const int folderFd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    DIR* listing = ::fdopendir (folderFd);
    if (listing == nullptr)
    {
        ::close (folderFd);
        return;
    }
    while (const auto* entry = ::readdir (listing))
        if (entry->d_name[0] == '.' && std::strstr (entry->d_name, temporaryMark) != nullptr)
            removeIfLeftOver (folderFd, entry->d_name);
    ::closedir (listing);
}

// Writes through its own descriptor at its own position (pwrite), so a
// writer may seek back to fill in a header; what it buffers goes out on
// flush, on a seek and when it goes. A failed write marks the replacement,
// which then commits nothing.
class DescriptorOutputStream final : public juce::OutputStream
{
public:
    DescriptorOutputStream (int descriptor, std::shared_ptr<std::atomic<int>> failedFlag) : fd (descriptor), failed (std::move (failedFlag)) {}

    ~DescriptorOutputStream() override
    {
        flush();
        ::close (fd);
    }

    void flush() override
    {
        if (! buffer.empty())
            put (buffer.data(), buffer.size(), bufferStart);
        buffer.clear();
    }

    bool setPosition (juce::int64 newPosition) override
    {
        flush();
        position = juce::jmax ((juce::int64) 0, newPosition);
        return true;
    }

    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t size) override
    {
        if (buffer.empty())
            bufferStart = position;
        if (buffer.size() + size > bufferBytes)
        {
            flush();
            bufferStart = position;
        }
        if (size >= bufferBytes)
            put (data, size, position);
        else
            buffer.insert (buffer.end(), static_cast<const char*> (data), static_cast<const char*> (data) + size);
        position += (juce::int64) size;
        return failed->load() == 0;
    }

private:
    static constexpr size_t bufferBytes = 64 * 1024;

    void put (const void* data, size_t size, juce::int64 at)
    {
        const auto* p = static_cast<const char*> (data);
        while (size > 0)
        {
            const auto written = ::pwrite (fd, p, size, (off_t) at);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                // Kept for commit, which says why in the system's words.
                int expected = 0;
                failed->compare_exchange_strong (expected, written < 0 && errno != 0 ? errno : EIO);
                return;
            }
            p += written;
            at += written;
            size -= (size_t) written;
        }
    }

    const int fd;
    std::shared_ptr<std::atomic<int>> failed;
    std::vector<char> buffer;
    juce::int64 bufferStart = 0, position = 0;
};

// A failed read, told as reasonOf and errorText tell it: the file's name and
// what it was, or the system's words alone, which name the file whole.
ReadResult refusedRead (ReadStatus status, const juce::File& file, const lang::Limit<juce::int64>& limit, const juce::String& systemWords = {})
{
    if (status == ReadStatus::failed)
        return ReadResult::failure (status, systemWords);

    lang::Diagnostic diagnostic;
    diagnostic.file = file.getFileName();
    switch (status)
    {
        case ReadStatus::missing:
            diagnostic.message = "no such file";
            break;
        case ReadStatus::link:
            diagnostic.message = "a symbolic link";
            break;
        case ReadStatus::notRegular:
            diagnostic.message = "not a regular file";
            break;
        case ReadStatus::foreign:
            diagnostic.message = "the file of another user";
            break;
        case ReadStatus::tooBig:
            diagnostic.message = limit.errorText ("larger than " + juce::String (limit.value) + " bytes");
            break;
        case ReadStatus::failed:
            break;
    }
    return ReadResult::failure (status, std::move (diagnostic));
}

// A regular file opened without blocking and checked on its descriptor.
struct CheckedFile
{
    int fd = -1;
    juce::int64 size = 0;
};

lang::Outcome<CheckedFile, ReadStatus> openChecked (const juce::File& file, const ReadOptions& options)
{
    const auto refused = [&] (ReadStatus status, const juce::String& systemWords = {})
    { return refusedRead (status, file, options.limit, systemWords).failedAs<CheckedFile>(); };

    if (const auto why = notUtf8Reason (file.getFullPathName()); why.isNotEmpty())
        return refused (ReadStatus::failed, "cannot read: " + why);
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (options.refuseLinks)
        flags |= O_NOFOLLOW;

    const int fd = ::open (file.getFullPathName().toRawUTF8(), flags);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return refused (ReadStatus::missing);
        if (errno == ELOOP && options.refuseLinks)
            return refused (ReadStatus::link);
        if (errno == ENXIO)
            return refused (ReadStatus::notRegular); // a socket, or a FIFO's device side
        return refused (ReadStatus::failed, systemError ("cannot open", file));
    }

    struct stat st {};
    std::optional<lang::Outcome<CheckedFile, ReadStatus>> refusal;
    if (::fstat (fd, &st) != 0)
        refusal = refused (ReadStatus::failed, systemError ("cannot inspect", file));
    else if (! S_ISREG (st.st_mode))
        refusal = refused (ReadStatus::notRegular);
    else if (options.requireOwnUser && st.st_uid != ::geteuid())
        refusal = refused (ReadStatus::foreign);
    else if (st.st_size > options.limit.value)
        refusal = refused (ReadStatus::tooBig);

    if (! refusal)
        return CheckedFile { fd, (juce::int64) st.st_size };
    ::close (fd);
    return std::move (*refusal);
}

// The file as it was found when opened: reads never go past the size seen
// then, so a reader's bound taken from that size holds.
class DescriptorInputStream final : public juce::InputStream
{
public:
    DescriptorInputStream (int descriptor, juce::int64 sizeFound) : fd (descriptor), size (sizeFound) {}
    ~DescriptorInputStream() override { ::close (fd); }

    juce::int64 getTotalLength() override { return size; }
    bool isExhausted() override { return position >= size; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = juce::jlimit ((juce::int64) 0, size, newPosition);
        return true;
    }

    int read (void* destBuffer, int maxBytesToRead) override
    {
        auto wanted = (size_t) juce::jlimit ((juce::int64) 0, size - position, (juce::int64) juce::jmax (0, maxBytesToRead));
        auto* out = static_cast<char*> (destBuffer);
        size_t total = 0;
        while (wanted > 0)
        {
            const auto got = ::pread (fd, out + total, wanted, (off_t) (position + (juce::int64) total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // an error, or a file cut short since it was opened
            total += (size_t) got;
            wanted -= (size_t) got;
        }
        position += (juce::int64) total;
        return (int) total;
    }

private:
    const int fd;
    const juce::int64 size;
    juce::int64 position = 0;
};

// removeStaleTemporaries on an open folder, which it closes. The names alone
// tell what to look at: an entry of another name costs no call on the
// system beyond the listing itself.
int removeStaleTemporariesIn (int folderFd, bool alsoInFolders, const std::function<bool()>& stop)
{
    DIR* listing = ::fdopendir (folderFd);
    if (listing == nullptr)
    {
        ::close (folderFd);
        return 0;
    }

    int removed = 0;
    std::vector<std::string> folders;
    while (const auto* entry = ::readdir (listing))
    {
        if (stop && stop())
            break;
        const char* name = entry->d_name;
        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
            continue;

        const bool temporary = isWholeTemporaryName (name);
        if (! temporary && ! (alsoInFolders && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN)))
            continue;

        struct stat st {};
        if (::fstatat (folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR (st.st_mode))
        {
            if (alsoInFolders)
                folders.emplace_back (name);
        }
        // One that a writer holds (this process's among them) is no leftover.
        else if (temporary && removeIfLeftOver (folderFd, name))
            ++removed;
    }

    for (const auto& name : folders)
    {
        if (stop && stop())
            break;
        // A link put in the folder's place since it was listed is not entered.
        const int inner = ::openat (folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0)
            removed += removeStaleTemporariesIn (inner, false, stop);
    }
    ::closedir (listing);
    return removed;
}
} // namespace

juce::String reasonOf (const ReadResult& read)
{
    jassert (! read.ok());
    return read.ok() ? juce::String() : read.getDiagnostics().front().message;
}

ReadResult readRegularFile (const juce::File& file, const ReadOptions& options)
{
    const auto opened = openChecked (file, options);
    if (! opened)
        return opened.failedAs<FileBytes>();
    const int fd = opened->fd;

    // One byte past the bound tells a file that grew since fstat.
    const auto maxBytes = options.limit.value;
    FileBytes read { {}, opened->size, file, options.limit };
    read.bytes.setSize ((size_t) read.size + 1);
    size_t total = 0;
    std::optional<ReadResult> refusal;
    for (;;)
    {
        if (total == read.bytes.getSize())
        {
            if ((juce::int64) total > maxBytes)
                break;
            read.bytes.setSize (std::min ((size_t) maxBytes + 1, total * 2 + 1), false);
        }

        const auto got = ::read (fd, static_cast<char*> (read.bytes.getData()) + total, read.bytes.getSize() - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            refusal = refusedRead (ReadStatus::failed, file, options.limit, systemError ("cannot read", file));
            break;
        }
        if (got == 0)
            break;
        total += (size_t) got;
    }
    ::close (fd);

    if (refusal)
        return std::move (*refusal);
    if ((juce::int64) total > maxBytes)
        return refusedRead (ReadStatus::tooBig, file, options.limit);
    read.bytes.setSize (total);
    read.size = (juce::int64) total;
    return read;
}

OpenedFile openRegularFile (const juce::File& file, const ReadOptions& options)
{
    const auto opened = openChecked (file, options);
    if (! opened)
        return opened.failedAs<std::unique_ptr<juce::InputStream>>();
    return std::unique_ptr<juce::InputStream> (std::make_unique<DescriptorInputStream> (opened->fd, opened->size));
}

lang::Outcome<bool> appendNoFollow (const juce::File& file, const void* data, size_t size, bool& replacedLink)
{
    using Appended = lang::Outcome<bool>;
    replacedLink = false;
    if (const auto why = notUtf8Reason (file.getFullPathName()); why.isNotEmpty())
        return Appended::failure ("cannot write: " + why);
    const auto path = file.getFullPathName().toStdString();
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

    int fd = ::open (path.c_str(), flags, 0644);
    if (fd < 0 && errno == ELOOP)
    {
        // A link where the kit keeps its own file: the link goes, never what it points at.
        if (::unlink (path.c_str()) != 0)
            return Appended::failure (systemError ("cannot remove the link", file));
        replacedLink = true;
        fd = ::open (path.c_str(), flags | O_EXCL, 0644);
    }

    if (fd < 0)
        return Appended::failure (systemError ("cannot open", file));

    struct stat st {};
    if (::fstat (fd, &st) != 0 || ! S_ISREG (st.st_mode))
    {
        ::close (fd);
        return Appended::failure ("not a regular file: " + file.getFullPathName());
    }

    const bool ok = writeAll (fd, data, size) && ::fsync (fd) == 0;
    const auto error = ok ? juce::String() : systemError ("cannot write", file);
    ::close (fd);
    if (! ok)
        return Appended::failure (error);
    return true;
}

lang::Outcome<bool> replaceFileAtomically (const juce::File& file, const juce::String& text)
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

juce::String notUtf8Reason (const juce::String& path)
{
    const auto* bytes = path.toRawUTF8();
    const auto size = path.getNumBytesAsUTF8();
    const auto bad = endOfWellFormedUtf8 (bytes, size);
    if (bad == size)
        return {};
    auto start = bad;
    while (start > 0 && bytes[start - 1] != '/')
        --start;
    auto end = bad;
    while (end < size && bytes[end] != '/')
        ++end;
    const auto name = decodeUtf8 (bytes + start, end - start);
    return "the name \"" + name + "\" in " + decodeUtf8 (bytes, size) + " is not UTF-8 (its byte 0x"
           + juce::String::toHexString ((int) (unsigned char) bytes[bad]).toUpperCase() + "), and the kit takes only names in UTF-8";
}

juce::String shownNameOf (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto* bytes = path.toRawUTF8();
    const auto size = path.getNumBytesAsUTF8();
    auto start = size;
    while (start > 0 && bytes[start - 1] != '/')
        --start;
    return decodeUtf8 (bytes + start, size - start);
}

juce::String systemWordsOf (const juce::String& failure)
{
    // Every failure told in the system's words ends with them, after the
    // file's whole path and ": " (systemError): strerror's own words hold
    // no ": ".
    const auto at = failure.lastIndexOf (": ");
    return at < 0 ? failure : failure.substring (at + 2);
}

bool isKitTemporaryName (const juce::String& fileName)
{
    return isWholeTemporaryName (fileName.toRawUTF8());
}

juce::String temporaryNameFor (const juce::String& targetName, int pid, const juce::String& randomLetters6)
{
    const auto stem = "." + targetName + temporaryMark + juce::String (pid) + "-" + randomLetters6;
    return stem + "-" + juce::String (checkOf (stem.toRawUTF8(), stem.getNumBytesAsUTF8()));
}

lang::Outcome<bool> replaceFileAtomically (const juce::File& file, const void* data, size_t size)
{
    const auto replacement = FileReplacement::open (file);
    if (! replacement)
        return replacement.failedAs<bool>();
    if (auto stream = replacement.get()->createStream())
        stream->write (data, size);
    return replacement.get()->commit();
}

lang::Outcome<std::unique_ptr<FileReplacement>> FileReplacement::open (const juce::File& target)
{
    std::unique_ptr<FileReplacement> made (new FileReplacement (target));
    if (made->fd < 0)
        return lang::Outcome<std::unique_ptr<FileReplacement>>::failure (made->error);
    return made;
}

//==============================================================================
FileReplacement::FileReplacement (const juce::File& file) : target (file), failed (std::make_shared<std::atomic<int>> (0))
{
    if (const auto why = notUtf8Reason (target.getFullPathName()); why.isNotEmpty())
    {
        error = "cannot write: " + why;
        return;
    }
    const auto folder = target.getParentDirectory();
    if (const auto made = folder.createDirectory(); made.failed())
    {
        error = "cannot create the folder " + folder.getFullPathName() + ": " + made.getErrorMessage();
        return;
    }
    removeTemporariesOfGoneWriters (folder);

    struct stat existing {};
    const bool replacesFile = ::lstat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode);
    finalMode = finalModeOf (replacesFile ? &existing : nullptr);

    // Private from its first byte: another user who opens the temporary the
    // moment it appears keeps what he opened, whatever mode it takes later.
    // It widens to its final mode only when it is whole.
    std::string path;
    fd = createTemporaryBeside (target, (mode_t) (finalMode.value_or (0600) & 0600), path);
    if (fd < 0)
    {
        error = systemError ("cannot create a temporary file beside", target);
        return;
    }
    temporary = juce::File (juce::String::fromUTF8 (path.c_str()));
    if (replacesFile)
        keepOwner (fd, existing);
}

FileReplacement::~FileReplacement()
{
    if (fd >= 0)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        ::close (fd);
    }
}

std::unique_ptr<juce::OutputStream> FileReplacement::createStream() const
{
    if (fd < 0)
        return nullptr;
    const int own = ::fcntl (fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
    {
        failed->store (errno != 0 ? errno : EMFILE);
        return nullptr;
    }
    return std::make_unique<DescriptorOutputStream> (own, failed);
}

lang::Outcome<bool> FileReplacement::streamWrites() const
{
    const int streamError = failed->load();
    if (streamError == 0)
        return true;
    errno = streamError;
    return lang::Outcome<bool>::failure (systemError ("cannot write", target));
}

lang::Outcome<bool> FileReplacement::commit()
{
    if (fd < 0)
        return lang::Outcome<bool>::failure ("nothing to replace " + target.getFullPathName() + " with");

    const auto path = temporary.getFullPathName();
    if (finalMode)
        ::fchmod (fd, *finalMode);
    const int streamError = failed->load();
    const bool written = streamError == 0 && ::fsync (fd) == 0;
    if (! written)
    {
        if (streamError != 0)
            errno = streamError;
        error = systemError ("cannot write", target);
    }
    // Renamed while its lock is held: until it has its name, the temporary
    // is seen as one under way.
    const bool renamed = written && ::rename (path.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (! renamed)
    {
        if (written)
            error = systemError ("cannot replace", target);
        ::unlink (path.toRawUTF8());
    }
    ::close (std::exchange (fd, -1));
    if (! renamed)
        return lang::Outcome<bool>::failure (error);

    syncFolder (target.getParentDirectory());
    return true;
}

int removeStaleTemporaries (const juce::File& folder, bool alsoInFolders, const std::function<bool()>& stop)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? removeStaleTemporariesIn (fd, alsoInFolders, stop) : 0;
}
} // namespace platform::files
