/*
 * Replays saved inputs through the PDF and content-stream fuzz targets as tests.
 */
#include "tests/fuzz/FuzzReplay.h"

TEST (FuzzFindings, PdfDocuments) { qvfuzz::replay ("pdf", qvfuzz::pdfDocuments); }
TEST (FuzzFindings, ContentStreams) { qvfuzz::replay ("content", qvfuzz::contentStreams); }
