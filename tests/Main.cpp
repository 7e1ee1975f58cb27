#ifdef _WIN32
#include "Dsp/DLL/Application.h"
#endif

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // Unbuffered, so that the log of a crash ends at the test that crashed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
    // For the tests that link the module's layers, the test program stands in the module's place.
    CDllWinMain::InitInstance(GetModuleHandleA(nullptr));
#endif
    return RUN_ALL_TESTS();
}
