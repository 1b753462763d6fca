/*
 * Registers one test that hands pluginCacheLines to the replay helper as "plugin-caches".
 */
#include "tests/fuzz/FuzzReplay.h"

TEST (FuzzFindings, PluginCacheLines) { qvfuzz::replay ("plugin-caches", qvfuzz::pluginCacheLines); }
