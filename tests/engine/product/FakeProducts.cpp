#include "tests/engine/product/FakeProduct.h"

namespace
{
// The tools the tests of this program summon, with the answers of the
// kit's real tools where a test needs them.
const bool registered = [] {
    using qvtest::FakeProduct;
    FakeProduct::registerFake ({ "ZLT", "Zeltran", true, true, false, false });
    FakeProduct::registerFake ({ "QLN", "Quellan", true, false, false, false });
    FakeProduct::registerFake ({ "OMV", "Omvelle", true, false, true, true });
    FakeProduct::registerFake ({ "FAKE", "Fake", true, false, false, false });
    return true;
}();
} // namespace
