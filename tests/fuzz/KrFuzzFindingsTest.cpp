/*
 * Replays saved layout-script inputs as an ordinary test, where a failed check aborts the process.
 */
#include "tests/fuzz/FuzzReplay.h"
#include "tests/fuzz/FuzzTargets.h"

TEST (FuzzFindings, LayoutScripts) { qvfuzz::replay ("layout-scripts", qvfuzz::layoutScripts); }
