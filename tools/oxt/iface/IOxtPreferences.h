#pragma once

#include "tools/oxt/model/OxtState.h"
#include "tools/oxt/preferences/OxtPreferences.h"

namespace oxt
{
namespace au
{
    class AuMod;
}

/** What the tool keeps between runs: its preferences with the automation
    lanes they configure, and the tool state. Message thread only. */
class IOxtPreferences
{
public:
    virtual ~IOxtPreferences() = default;

    virtual preferences::OxtPreferences& getPreferences() = 0;

    /** Writes "oxt-preferences.xml". */
    virtual void savePreferences() = 0;

    virtual au::AuMod& getAuMod() = 0;

    /** The tool state; the wrapper shares the one tree. */
    virtual OxtState getOxtState() = 0;
};
} // namespace oxt
