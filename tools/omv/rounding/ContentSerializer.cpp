/*
 * Joins the text of content operations in one buffer, reserved by an estimated size.
 */
#include "tools/omv/rounding/ContentSerializer.h"

namespace omv::rounding
{
std::string serializeContent (const std::vector<ContentOp>& ops)
{
    std::string out;
    out.reserve (ops.size() * serializedBytesPerOp);
    for (const auto& op : ops)
        appendOpLine (out, op);
    if (ops.empty())
        out += '\n';
    return out;
}

void appendOpLine (std::string& out, const ContentOp& op)
{
    // A parsed inline image also has "BI" as its op, which its raw text already holds.
    if (op.raw)
    {
        out += *op.raw;
        out += '\n';
        return;
    }
    for (size_t k = 0; k < op.operands.size(); ++k)
    {
        if (k > 0)
            out += ' ';
        appendTokenText (out, op.operands[k]);
    }
    // Leftover operands have no operator, so their line ends without a space.
    if (! op.operands.empty() && ! op.op.empty())
        out += ' ';
    out += op.op;
    out += '\n';
}
} // namespace omv::rounding
