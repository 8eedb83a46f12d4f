// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/harness/blackbox.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    blackbox::configure(argc, argv);
    return RUN_ALL_TESTS();
}
