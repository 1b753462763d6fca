#pragma once

#include "tools/vnk/model/State.h"

#include <vector>

class Product;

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

/** "Templates/KVP_PARTS_TEMPLATE.sib" in the tool's preferences folder;
    creates "Templates" when missing (failure ignored). */
juce::File getFactoryTemplateFile (Product& product);

/** Writes the template when its file is missing and sets partTemplateFile
    to it when that is empty; true when it set partTemplateFile. A
    placeholder writes and sets nothing. */
bool ensureInstalled (Product& product, State& state, const std::vector<unsigned char>& templateBytes);
bool ensureInstalled (Product& product, State& state);

/** ensureInstalled, then "Vinsker.xml" written when it set the template. */
void ensureAndPersistIfNeeded (Product& product, State& state);
} // namespace FactoryTemplateMgr
} // namespace vnk
