#pragma once

#include <juce_core/juce_core.h>

// Every node type and property of Corvent's state and preferences trees.
namespace cvt::ids
{
#define CVT_ID(name) inline const juce::Identifier name (#name);
CVT_ID (CVT_STATE)
CVT_ID (CVT_PREFERENCES)
CVT_ID (MESSAGES)
CVT_ID (MESSAGE)
CVT_ID (ACCOUNT_STATUS)

// state
CVT_ID (busy)
CVT_ID (awaitingConfirmation)
CVT_ID (chatDevMode)

// message
CVT_ID (role)
CVT_ID (text)
CVT_ID (actions)
CVT_ID (payload)
CVT_ID (scriptJson)
CVT_ID (scriptInvalid)
CVT_ID (scriptError)

// account status
CVT_ID (signedIn)
CVT_ID (email)
CVT_ID (manageUrl)
CVT_ID (downloadUrl)

// preferences
CVT_ID (deviceToken)
CVT_ID (accountEmail)
CVT_ID (confirmBeforeExecute)
CVT_ID (logUsage)
#undef CVT_ID
} // namespace cvt::ids
