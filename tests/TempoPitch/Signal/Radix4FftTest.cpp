#include "TempoPitch/Signal/Extras/Radix4Fft.h"

#include "TempoPitch/Signal/RealFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

TEST(Radix4Fft, AgreesWithThePlannedTransformAndInvertsItself)
{
    std::minstd_rand random;
    for (const int length : {2, 4, 8, 16, 1024, 2048})
    {
        SCOPED_TRACE(length);
        std::vector<float> samples(length + 2);
        std::ranges::generate(samples, [&] { return std::uniform_real_distribution(-1.0f, 1.0f)(random); });

        CRealFft planned;
        planned.Init(length);
        std::vector<float> expected = samples;
        planned.ForwardInPlace(expected, length);

        std::vector<float> sines(length / 2);
        std::vector<float> cosines(length / 2);
        const TTwiddleTables filling{sines, cosines, true};
        const TTwiddleTables filled{sines, cosines, false};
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
    for (const int length : {-4, 1, 12, 16})
        EXPECT_FALSE(RealFftRadix4(buffer, length)) << length;
}
