#pragma once

#include "tools/oxt/model/Score.h"
#include "tools/oxt/model/SelectionSvc.h"

namespace oxt
{
/** The tool's score and what is selected in it, as the lanes and views
    reach them. Message thread only. */
class IOxtScore
{
public:
    virtual ~IOxtScore() = default;

    /** The one score of the tool, rebuilt by each load. */
    virtual Score& getScore() = 0;
    virtual SelectionSvc& getSelectionSvc() = 0;
};
} // namespace oxt
