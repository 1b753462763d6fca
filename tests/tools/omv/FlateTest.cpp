/*
 * Checks compression and inflation against each other on empty, long, cut-off and undecodable
 * input, and at the exact edge of a size limit.
 */
#include "tools/omv/pdf/Flate.h"

#include <gtest/gtest.h>

using namespace omv::pdf;

TEST (Flate, RoundTripsAndReadsDamagedStreams)
{
    // Starting from old text shows that the output is replaced, even when there is nothing to
    // inflate.
    std::string out = "stale";
    EXPECT_TRUE (inflateData ("", out));
    EXPECT_TRUE (out.empty());

    const auto empty = deflateData ("");
    ASSERT_GE (empty.size(), 2u);
    EXPECT_EQ (static_cast<unsigned char> (empty[0]), 0x78); // a zlib header

    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string (i) + " 0 m ";
    const auto packed = deflateData (text);
    EXPECT_TRUE (inflateData (packed, out));
    EXPECT_EQ (out, text);
    EXPECT_EQ (deflateData (text), packed); // the same bytes every time

    EXPECT_TRUE (inflateData (packed.substr (0, packed.size() / 2), out)); // truncated: what it holds
    EXPECT_FALSE (out.empty());
    EXPECT_EQ (text.compare (0, out.size(), out), 0);

    EXPECT_FALSE (inflateData ("garbage", out));
}

TEST (Flate, StopsAtTheDecodedSizeLimit)
{
    const std::string zeros (1 << 20, '0');
    const auto packed = deflateData (zeros);
    std::string out;
    EXPECT_TRUE (inflateData (packed, out, zeros.size()));
    // The limit is inclusive: 1048576 bytes pass, 1048575 refuse them and leave no partial output.
    EXPECT_FALSE (inflateData (packed, out, zeros.size() - 1));
    EXPECT_TRUE (out.empty());
}
