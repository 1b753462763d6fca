#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zlt
{
/** Zeltran's palette, shared by its gadget, chips and drawers. */
struct Constants
{
    static inline const juce::Colour kMainColor { 0xff7c60bd };                  // gradient start; the small buttons
    static inline const juce::Colour kMainColorDark { 0xff6144a6 };              // gradient end
    static inline const juce::Colour kOverlayColor { 0xfff5e6b8 };               // overlay colour; the logo
    static inline const juce::Colour kDrawerBackground { 0xff413659 };
    static inline const juce::Colour kDrawerLabelColor { 0xffdcd0f5 };
    static inline const juce::Colour kColorExportChipContainerFill { 0xff07030f }; // chip well, export
    static inline const juce::Colour kColorExportButton { 0xffb298e3 };          // "Export", lit
    static inline const juce::Colour kExportChipFill { 0xffffffff };
    static inline const juce::Colour kColorExportDraggerBorder { 0xff7ec4f0 };
    static inline const juce::Colour kChipContainerImportFill { 0xff00dd37 };    // chip well, import; drop hint
    static inline const juce::Colour kColorImportButton { 0xff32cc32 };          // "Import", lit
    static inline const juce::Colour kImportChipFill { 0xff76a172 };             // import chip; main button in import mode
    static inline const juce::Colour kColorImportDraggerBorder { 0xff0b1f09 };
    static inline const juce::Colour kDraggerNoteColor { 0xff000000 };           // the preview's notes
};
} // namespace zlt
