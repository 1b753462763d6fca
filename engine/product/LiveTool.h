#pragma once

#include <utility>

/** A tool as the kit makes it: its end (Product::endLife) runs from the
    most-derived destructor, so it runs before any member of the tool has
    gone. The registry's factories and the tests make tools this way. */
template <typename Tool>
class LiveTool final : public Tool
{
public:
    using Tool::Tool;
    ~LiveTool() override { this->endLife(); }
};
