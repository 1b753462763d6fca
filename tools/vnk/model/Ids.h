#pragma once

#include <juce_core/juce_core.h>

// Every node type and property name of Vinsker's two trees and of the
// arguments and replies it exchanges with its host plug-in, written once.
namespace vnk::ids
{
inline const juce::Identifier VNK_STATE { "VNK_STATE" };
inline const juce::Identifier SCORE_STATE { "SCORE_STATE" };
inline const juce::Identifier PART_LIST { "PART_LIST" };
inline const juce::Identifier PART_ITEM { "PART_ITEM" };

inline const juce::Identifier partTemplateFile { "partTemplateFile" };
inline const juce::Identifier createPdf { "createPdf" };

inline const juce::Identifier scoreFile { "scoreFile" };
inline const juce::Identifier currentPartIndex { "currentPartIndex" };
inline const juce::Identifier procedureExportMode { "procedureExportMode" };
inline const juce::Identifier procedureExportStatus { "procedureExportStatus" };
inline const juce::Identifier partIndex { "partIndex" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier sibFile { "sibFile" };
inline const juce::Identifier exportStatus { "exportStatus" };
inline const juce::Identifier selected { "selected" };

// Host arguments and replies.
inline const juce::Identifier partList { "partList" };
inline const juce::Identifier exportMode { "exportMode" };
inline const juce::Identifier pdfFilePath { "pdfFilePath" };
inline const juce::Identifier mode { "mode" };
} // namespace vnk::ids
