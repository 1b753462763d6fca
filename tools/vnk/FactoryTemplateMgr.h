#pragma once

#include "engine/text/KeptFile.h"
#include "tools/vnk/model/State.h"

#include <functional>
#include <vector>

namespace vnk
{
/** The part template the kit carries, installed in the tool's preferences
    folder so that a template is set from the start. The build may carry a
    placeholder in its place (a Sibelius score only Sibelius can make); a
    placeholder is recognised and never installed. Message thread. */
namespace FactoryTemplateMgr
{
/** The first bytes of the placeholder resource. */
inline constexpr const char* placeholderMarker = "QUORVIA FACTORY TEMPLATE PLACEHOLDER";

/** The embedded template's bytes (possibly the placeholder). */
std::vector<unsigned char> getEmbeddedTemplate();

/** True for the placeholder's bytes (and for no bytes at all). */
bool isPlaceholder (const std::vector<unsigned char>& bytes);

/** The folder the tool keeps in its preferences folder, and the template in it. */
inline constexpr const char* templatesFolderName = "Templates";
inline constexpr const char* templateFileName = "KVP_PARTS_TEMPLATE.sib";

/** templateFileName in the tool's kept "Templates" folder; creates the
    folder when missing (failure ignored). */
juce::File getFactoryTemplateFile (const text::KeptFile& templatesFolder);

/** Writes the template when its file is missing and sets partTemplateFile
    to it when that is empty; true when it set partTemplateFile. A
    placeholder writes and sets nothing. */
bool ensureInstalled (const text::KeptFile& templatesFolder, State& state, const std::vector<unsigned char>& templateBytes);
bool ensureInstalled (const text::KeptFile& templatesFolder, State& state);

/** ensureInstalled, then `persist` (the tool has the shell write
    "Vinsker.xml" at once) when it set the template. */
void ensureAndPersistIfNeeded (const text::KeptFile& templatesFolder, State& state, const std::function<void()>& persist);
} // namespace FactoryTemplateMgr
} // namespace vnk
