#include "engine/text/KeptFile.h"

#include "engine/text/TextUtils.h"
#include "platform/SafeFiles.h"

#include <cstdio>

namespace text
{
namespace
{
    lang::Outcome<juce::File> refused (const juce::String& why)
    {
        return lang::Outcome<juce::File>::failure (why);
    }

    // What the file's reader refuses is never written: the old file stays.
    lang::Outcome<juce::File> pastItsReader (const juce::String& name, juce::int64 bytes, const lang::Limit<juce::int64>& limit)
    {
        lang::Diagnostic why;
        why.file = name;
        why.message = limit.errorText ("would be " + juce::String (bytes) + " bytes, larger than " + juce::String (limit.value) + " bytes");
        return lang::Outcome<juce::File>::failure (why);
    }

    lang::Outcome<juce::File> written (const lang::Outcome<bool>& done, const juce::File& file)
    {
        if (done.ok())
            return file;
        const auto error = done.errorText();
        return refused (error.isNotEmpty() ? error : "cannot write " + file.getFullPathName());
    }
} // namespace

KeptFile::KeptFile (FolderSource source, juce::String name, Rules r) : folder (std::move (source)), fileName (std::move (name)), rules (r) {}

bool KeptFile::isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\");
}

lang::Outcome<KeptFile> KeptFile::make (FolderSource source, const juce::String& name, Rules r)
{
    if (! isPlainName (name))
        return lang::Outcome<KeptFile>::failure ("\"" + name + "\" is not one plain file name");
    return KeptFile (std::move (source), name, r);
}

lang::Outcome<KeptFile> KeptFile::make (FolderSource source, const juce::String& name) { return make (std::move (source), name, Rules {}); }

lang::Outcome<KeptFile> KeptFile::in (const juce::File& place, const juce::String& name, Rules r)
{
    return make ([place] { return place; }, name, r);
}

lang::Outcome<KeptFile> KeptFile::in (const juce::File& place, const juce::String& name) { return in (place, name, Rules {}); }

lang::Outcome<KeptFile> KeptFile::child (const juce::String& name) const
{
    if (! isNamed())
        return lang::Outcome<KeptFile>::failure ("no kept folder");
    return make ([parent = *this] { return parent.path(); }, name, rules);
}

juce::File KeptFile::path() const
{
    if (! isNamed() || ! folder)
        return {};
    const auto place = folder();
    return place == juce::File() ? juce::File() : place.getChildFile (fileName);
}

lang::Outcome<juce::File> KeptFile::placed() const
{
    const auto file = path();
    if (file == juce::File())
        return refused (isNamed() ? "\"" + fileName + "\" has no folder yet" : "no kept file");
    return file;
}

lang::Outcome<juce::String> KeptFile::readText() const
{
    const auto file = placed();
    if (! file)
        return file.failedAs<juce::String>();
    return readTextFileWithin (file.get(), rules.readLimit);
}

lang::Outcome<juce::File> KeptFile::replaceBytes (const void* data, size_t size) const
{
    const auto file = placed();
    if (! file)
        return file;
    if ((juce::int64) size > rules.readLimit.value)
        return pastItsReader (fileName, (juce::int64) size, rules.readLimit);
    return written (platform::files::replaceFileAtomically (file.get(), data, size), file.get());
}

lang::Outcome<juce::File> KeptFile::replaceText (const juce::String& text) const
{
    const auto bytes = toCrLfUtf8 (text);
    return replaceBytes (bytes.getData(), bytes.getSize());
}

lang::Outcome<juce::File> KeptFile::createText (const juce::String& text) const
{
    const auto file = placed();
    if (! file)
        return file;
    // A dangling link counts: the name is taken.
    if (file->exists() || file->isSymbolicLink())
        return refused (file->getFullPathName() + " exists");
    return replaceText (text);
}

lang::Outcome<juce::File> KeptFile::appendLine (const juce::String& line) const
{
    const auto file = placed();
    if (! file)
        return file;
    const auto& target = file.get();
    if (! target.getParentDirectory().createDirectory())
        return refused ("cannot create the folder " + target.getParentDirectory().getFullPathName());

    // A link is never measured through: the append below replaces it.
    const bool link = target.isSymbolicLink();
    const bool rotates = rules.rotateAbove > 0 && ! link && target.getSize() > rules.rotateAbove;

    // A log that moves to ".1" stays within its limit; a file that only
    // grows takes no line its reader would then refuse. Either is refused
    // before anything moves: a line too long for any log cost the older
    // ".1", which the move replaced.
    const auto text = line + "\n";
    const auto grown = (link || rotates ? 0 : target.getSize()) + (juce::int64) text.getNumBytesAsUTF8();
    if (grown > rules.readLimit.value)
        return pastItsReader (fileName, grown, rules.readLimit);

    if (rotates)
    {
        // rename replaces an older generation whole, a link there included,
        // and never follows one; a failed move leaves the log as it is.
        const auto older = target.getSiblingFile (target.getFileName() + ".1");
        std::rename (target.getFullPathName().toRawUTF8(), older.getFullPathName().toRawUTF8());
    }
    bool replacedLink = false;
    return written (platform::files::appendNoFollow (target, text.toRawUTF8(), text.getNumBytesAsUTF8(), replacedLink), target);
}

lang::Outcome<juce::File> KeptFile::createFolder() const
{
    const auto file = placed();
    if (! file)
        return file;
    // A folder the user linked elsewhere is the user's choice, and stays.
    if (! file->createDirectory() || ! file->isDirectory())
        return refused ("cannot create the folder " + file->getFullPathName());
    return file;
}
lang::Outcome<juce::File> KeptFile::remove() const
{
    const auto file = placed();
    if (! file)
        return file;
    if (platform::files::removeLinkAt (file.get()) || ! file->exists())
        return file;
    if (file->isDirectory())
        return refused (file->getFullPathName() + " is a folder");
    if (file->deleteFile())
        return file;
    return refused ("cannot write " + file->getFullPathName());
}
} // namespace text
