/*
 * Compares the radix-4 transform with the planned one on the same noise, then inverts it in place
 * to get the samples back. The lengths include powers of two that are not powers of four.
 */
#include "TempoPitch/Signal/Extras/Radix4Fft.h"

#include "Support/Signals.h"
#include "TempoPitch/Signal/RealFft.h"

#include <gtest/gtest.h>

TEST(Radix4Fft, AgreesWithThePlannedTransformAndInvertsItself)
{
    for (const int length : {2, 4, 8, 16, 1024, 2048})
    {
        SCOPED_TRACE(length);
        const std::vector<float> samples = WhiteNoise(length + 2);

        CRealFft planned;
        planned.Init(length);
        std::vector<float> expected = samples;
        planned.ForwardInPlace(expected, length);

        std::vector<float> sines(length / 2);
        std::vector<float> cosines(length / 2);
        const TTwiddleTables filling{sines, cosines, true};
        const TTwiddleTables filled{sines, cosines, false};
        // The order matters: the second pass writes the sines and cosines that the third only
        // reads, as both share the same storage. Null does without tables.
        for (const TTwiddleTables* tables : std::initializer_list<const TTwiddleTables*>{nullptr, &filling, &filled})
        {
            std::vector<float> buffer = samples;
            ASSERT_TRUE(RealFftRadix4(buffer, length, tables));
            for (int i = 0; i < length + 2; ++i)
                ASSERT_NEAR(buffer[i], expected[i], 1e-4) << i;

            ASSERT_TRUE(RealIfftRadix4(buffer, length, tables));
            for (int i = 0; i < length; ++i)
                ASSERT_NEAR(buffer[i], samples[i], 1e-5) << i;
        }
    }
}

TEST(Radix4Fft, RefusesLengthsThatDoNotFit)
{
    std::vector<float> buffer(17);
    // These are negative, too short, no power of two, and one whose spectrum needs 16 + 2 floats
    // where the buffer has 17.
    for (const int length : {-4, 1, 12, 16})
        EXPECT_FALSE(RealFftRadix4(buffer, length)) << length;
}
