/*
 * Installs the embedded part template on disk and points the state at it, without overriding an
 * existing file or a chosen path. The bytes are first checked for the placeholder, then written if
 * the file is missing, then the path is set if empty. The caller's persist function runs only when
 * that last step happened.
 */
#include "tools/vnk/FactoryTemplateMgr.h"

#include "resources/EmbeddedResources.h"

namespace vnk
{
namespace
{
const char* const resourceName = "vnk/factory-part-template.sib";
}

std::vector<unsigned char> FactoryTemplateMgr::getEmbeddedTemplate()
{
    return resources::load (resourceName);
}

bool FactoryTemplateMgr::isPlaceholder (const std::vector<unsigned char>& bytes)
{
    const std::string_view marker (placeholderMarker);
    // The size test comes first so the view never reads past the end: 10 bytes count as a
    // placeholder outright. Only the prefix is compared; what follows the marker is ignored.
    return bytes.size() < marker.size() || std::string_view ((const char*) bytes.data(), marker.size()) == marker;
}

juce::File FactoryTemplateMgr::getFactoryTemplateFile (const text::KeptFile& templatesFolder)
{
    templatesFolder.createFolder();
    return templatesFolder.path().getChildFile (templateFileName);
}

bool FactoryTemplateMgr::ensureInstalled (const text::KeptFile& templatesFolder, State& state, const std::vector<unsigned char>& templateBytes)
{
    // Installing the placeholder would hand the host a file it cannot open
    // for every part; with no template set the host asks for one instead.
    if (isPlaceholder (templateBytes))
        return false;

    const auto kept = templatesFolder.child (templateFileName);
    if (! kept)
        return false;
    // This call also creates the folder, so it has to run before replaceBytes.
    const auto file = getFactoryTemplateFile (templatesFolder);
    if (! file.existsAsFile() && ! kept->replaceBytes (templateBytes.data(), templateBytes.size()))
        return false;
    // A template already chosen stays, and false tells the caller there is nothing to persist,
    // even if the file was just written.
    if (state.getPartTemplateFile().isNotEmpty())
        return false;
    state.setPartTemplateFile (file.getFullPathName());
    return true;
}

bool FactoryTemplateMgr::ensureInstalled (const text::KeptFile& templatesFolder, State& state)
{
    return ensureInstalled (templatesFolder, state, getEmbeddedTemplate());
}

void FactoryTemplateMgr::ensureAndPersistIfNeeded (const text::KeptFile& templatesFolder, State& state, const std::function<void()>& persist)
{
    if (ensureInstalled (templatesFolder, state) && persist)
        persist();
}
} // namespace vnk
