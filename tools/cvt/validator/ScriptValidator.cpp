#include "tools/cvt/validator/ScriptValidator.h"

namespace cvt
{
ScriptValidationResult ScriptValidator::validate (juce::var& tree)
{
    if (! tree.isObject())
        return { false, "Orvex: line 1: expected a script { functions, body }" };
    return { true, {} };
}
} // namespace cvt
