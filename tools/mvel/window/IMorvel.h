#pragma once

namespace mvel
{
/** What Morvel's window asks of its tool. Message thread. */
class IMorvel
{
public:
    virtual ~IMorvel() = default;

    /** Sends "Apply" with TransposeMusic; the argument is not used. */
    virtual void apply (bool) = 0;
    /** Sends "Apply" with InsertSignature. */
    virtual void insertSignature() = 0;
    /** Sends "Apply" with Play. */
    virtual void play() = 0;
};
} // namespace mvel
