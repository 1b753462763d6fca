#pragma once

namespace oxt
{
class IOxtera;
}

namespace oxt::au
{
/** The automation module: the lane configurations of the controller tabs,
    read from the tool's preferences. So far only the entry the tool shell
    calls when it first opens. Message thread only. */
class AuMod
{
public:
    explicit AuMod (IOxtera& tools);

    /** Reads the automation tabs from the preferences. */
    void loadPref();

private:
    IOxtera& tools;
};
} // namespace oxt::au
