#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "tools/kr/model/KrState.h"

namespace kr
{
/** The layout script: one entry per page, the page's last bar, the letter
    "a" and its system count ("12a3"), entries separated by hyphens or line
    feeds. Pure functions; message thread or any other. */
struct LayoutScript
{
    /** Bar numbers and system counts read from a script are clamped to these,
        so that an absurd entry can neither overflow nor build an endless
        system list; every real score lies far below them. */
    static constexpr lang::Limit<int> maxBarNumber { "maxLayoutBarNumber", 1000000 };
    static constexpr lang::Limit<int> maxSystemCount { "maxLayoutSystemCount", 10000 };

    /** Systems of all pages together that one script may build. Each page
        may ask for maxSystemCount, and a few kilobytes of such entries would
        build millions of systems; a score of a thousand pages of twelve
        systems each stays far below this. */
    static constexpr lang::Limit<int> maxTotalSystems { "maxLayoutSystems", 100000 };

    /** The script of the pages held: entries joined by " - ", the empty text
        for no page. A page's last bar is firstBar - 1 + barCount. */
    static juce::String write (KrState::PageList pages);

    /** The layout argument for a script: { error?, pageList: [ { index,
        firstBar, lastBar, systemCount, systemList } ] }. Never fails: the
        first entry that does not split into two parts at "a" stops the
        reading and its message goes into error; the pages before it stay.
        So does the first entry that would take the systems of all pages
        past maxTotalSystems, with an error that names the limit.

        script  := sep* ( entry sep+ )* entry? sep*     sep := "-" | "\n"
        entry   := number "a" number                    (white space trimmed)
        number  := ws* digit* any*                      (no digits reads 0) */
    static juce::var read (const juce::String& script);

    /** The layout argument of a script that reads whole, for the host; a
        script that stops early fails with the message read() gives it. */
    static lang::Outcome<juce::var> readWhole (const juce::String& script);

    /** The systems of one page, each { firstBar, lastBar }, divided in single
        precision: step = span / systemCount from firstBar while below
        lastBar + 1. Empty when lastBar < firstBar. */
    static juce::var createSystemList (int firstBar, int lastBar, int systemCount);

    /** The message for the entry that passes maxTotalSystems (pageNumber from 1). */
    static juce::String tooManySystemsError (int pageNumber);

    /** The message for an unreadable entry (pageNumber from 1). */
    static juce::String syntaxError (int pageNumber, const juce::String& token);
};
} // namespace kr
