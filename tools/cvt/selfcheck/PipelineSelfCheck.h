#pragma once

#include "tools/cvt/validator/SelfCheck.h"

namespace cvt
{
/** The shipped pipeline as the self-check judges it: the validator, the
    parser, the script tool's texts, the reduced score context, the three
    sub-tests and the embedded teaching catalogue. Parts the kit does not
    have yet are left empty. */
SelfCheckParts pipelineSelfCheckParts();

/** The built-in self-check of the whole script pipeline (the rule cases,
    the teaching catalogue, the prompt and result texts, and the parser's,
    printer's and rejection log's own self tests) on the real parts, as one
    line of JSON {ok, passed, failed, failures | note}. Runs in memory;
    touches no file, host or service. */
juce::String runPipelineSelfCheck();
} // namespace cvt
