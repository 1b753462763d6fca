#pragma once

#include "platform/SingleInstance.h"

#include <string>

namespace qvtest
{
/** The role a launch took as a word ("primary", "handedOff"), or "failed: "
    and why, so that a failed expectation shows the reason. */
inline std::string roleOf (const lang::Outcome<platform::SingleInstance::Role>& role)
{
    if (! role.ok())
        return "failed: " + role.errorText().toStdString();
    return role.get() == platform::SingleInstance::Role::primary ? "primary" : "handedOff";
}
} // namespace qvtest
