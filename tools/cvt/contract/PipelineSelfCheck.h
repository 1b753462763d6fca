#pragma once

#include "tools/cvt/validator/SelfCheck.h"

namespace cvt
{
/** The shipped pipeline as the self-check judges it: the validator, the
    parser, the script tool's texts, the reduced score context, the three
    sub-tests and the embedded teaching catalogue. Parts the kit does not
    have yet are left empty. */
SelfCheckParts pipelineSelfCheckParts();
} // namespace cvt
