#pragma once

namespace oxt
{
/** What the lanes need of a staff. */
class IStaff
{
public:
    /** The host's staff number, -1 when unknown. */
    virtual int getId() const = 0;
    virtual ~IStaff() = default;
};

/** What the lanes need of the meeting of a staff and a bar. */
class IStaffBar
{
public:
    virtual int getBarId() const = 0;
    virtual int getStaffId() const = 0;

    /** Ticks from the start of the score to the bar, as copied at creation. */
    virtual int getGlobalPos() const = 0;
    virtual ~IStaffBar() = default;
};
} // namespace oxt
