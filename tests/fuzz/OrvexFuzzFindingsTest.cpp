/*
 * Replays saved scripts through the parse, print and reparse target, which aborts on failure.
 */
#include "tests/fuzz/FuzzReplay.h"
#include "tests/fuzz/FuzzTargets.h"

TEST (FuzzFindings, OrvexScripts) { qvfuzz::replay ("orvex", qvfuzz::orvexScripts); }
