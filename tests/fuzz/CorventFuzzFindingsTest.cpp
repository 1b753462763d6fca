/*
 * Passes the name chat-replies and its fuzz function to qvfuzz::replay.
 */
#include "tests/fuzz/FuzzReplay.h"
#include "tests/fuzz/FuzzTargets.h"

TEST (FuzzFindings, ChatReplies) { qvfuzz::replay ("chat-replies", qvfuzz::chatReplies); }
