/*
 * Registers one test that hands museScoreReplies to the replay helper as "musescore-replies".
 */
#include "tests/fuzz/FuzzReplay.h"

TEST (FuzzFindings, MuseScoreReplies) { qvfuzz::replay ("musescore-replies", qvfuzz::museScoreReplies); }
