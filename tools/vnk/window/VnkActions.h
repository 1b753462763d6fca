#pragma once

#include "engine/action/NamedAction.h"

namespace vnk
{
/** Asks for the score's file and its instruments. */
inline NamedAction actionFetchPartList() { return NamedAction ("fetchPartList"); }

/** Makes one part (its score or its PDF); the reply only says it is done. */
inline NamedAction actionCreateParts() { return NamedAction ("partsProcedureRun"); }

/** Saves the full score as a PDF in the parts folder; the reply names it. */
inline NamedAction actionCreatePdfFullScore() { return NamedAction ("createPdfFullScore"); }

/** Opens a part's score in the host; no reply is awaited. */
inline NamedAction actionOpenPart() { return NamedAction ("openPart"); }
} // namespace vnk
