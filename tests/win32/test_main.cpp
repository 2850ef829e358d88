// Test entry point of the Windows build: the toolkit (the common controls) first, as in the
// program.
#include <gtest/gtest.h>

#include "platform/toolkit.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform::Toolkit toolkit(argc, argv);
    return RUN_ALL_TESTS();
}
