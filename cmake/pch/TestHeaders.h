// The kit's common headers and the test framework's, compiled once for every
// test program, driver and benchmark.
#pragma once

#include "KitHeaders.h"

#include <gtest/gtest.h>
