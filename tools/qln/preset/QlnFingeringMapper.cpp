#include "tools/qln/preset/QlnFingeringMapper.h"

#include "tools/qln/preset/QlnFactoryPreset.h"

namespace qln
{
void QlnFingeringMapper::loadCorrespondingPreset()
{
    juce::String text = QlnFactoryPreset::get();
    if (const auto path = prefs.getUserPresetFile(); prefs.usesUserPreset() && path && juce::File::isAbsolutePath (*path))
        if (const juce::File file (*path); file.existsAsFile())
            text = file.loadFileAsString();
    loadPresetFromString (text);
}

void QlnFingeringMapper::loadPresetFromString (const juce::String& text)
{
    sections.clear();
    auto section = QlnFluteType::SixHole;

    // Lines end at LF, CR LF or a lone CR.
    const auto lines = juce::StringArray::fromLines (text.replace ("\r\n", "\n").replaceCharacter ('\r', '\n'));
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.isEmpty() || line.startsWith ("//"))
            continue;
        if (line.startsWith ("["))
            section = QlnFluteType::fromString (line.removeCharacters ("[] ")).id;

        const auto pieces = juce::StringArray::fromTokens (line, "=", "");
        if (pieces.size() != 2)
            continue;
        sections[section][pieces[0].trim()] = QlnFingering::fromString (pieces[1].removeCharacters (" "));
    }
}

std::optional<QlnFingering> QlnFingeringMapper::getFingeringForNoteNameOct (QlnFluteType type, const juce::String& noteNameOct) const
{
    const auto s = sections.find (type.id);
    if (s == sections.end())
        return std::nullopt;
    const auto f = s->second.find (noteNameOct);
    return f == s->second.end() ? std::nullopt : std::optional (f->second);
}

std::map<juce::String, QlnFingering> QlnFingeringMapper::getSection (QlnFluteType type) const
{
    const auto s = sections.find (type.id);
    return s == sections.end() ? std::map<juce::String, QlnFingering> {} : s->second;
}
} // namespace qln
