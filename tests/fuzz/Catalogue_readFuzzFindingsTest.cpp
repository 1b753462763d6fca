/*
 * Hands the score contexts fuzz target to replay as a unit test.
 */
#include "tests/fuzz/FuzzReplay.h"
#include "tests/fuzz/FuzzTargets.h"

TEST (FuzzFindings, ScoreContexts) { qvfuzz::replay ("score-contexts", qvfuzz::scoreContexts); }
