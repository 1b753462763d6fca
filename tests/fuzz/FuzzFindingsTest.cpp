#include "tests/fuzz/FuzzReplay.h"

TEST (FuzzFindings, Mailbox) { qvfuzz::replay ("mailbox", qvfuzz::mailboxLines); }
TEST (FuzzFindings, Replies) { qvfuzz::replay ("replies", qvfuzz::hostReplies); }
TEST (FuzzFindings, ScoreDescriptions) { qvfuzz::replay ("score", qvfuzz::scoreDescriptions); }
TEST (FuzzFindings, RequestFiles) { qvfuzz::replay ("request", qvfuzz::requestFiles); }
TEST (FuzzFindings, StateFiles) { qvfuzz::replay ("state", qvfuzz::stateFiles); }
TEST (FuzzFindings, SignatureTags) { qvfuzz::replay ("signature-tags", qvfuzz::signatureTags); }
TEST (FuzzFindings, FingeringPresets) { qvfuzz::replay ("presets", qvfuzz::fingeringPresets); }
