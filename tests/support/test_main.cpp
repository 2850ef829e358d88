// Test entry point: a toolkit on the offscreen platform unless the caller chose one, so that
// fonts and text drawing work without a display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/toolkit.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    platform::Toolkit toolkit(argc, argv);
    return RUN_ALL_TESTS();
}
