/*
 * Registers one test that hands validatorTrees to the replay helper as "validator".
 */
#include "tests/fuzz/FuzzReplay.h"
#include "tests/fuzz/FuzzTargets.h"

TEST (FuzzFindings, ValidatorTrees) { qvfuzz::replay ("validator", qvfuzz::validatorTrees); }
