/*
 * Compares the vector routines with the standard library in double precision, and the windows with
 * tables of values. Lengths are chosen around the four lanes of a vector, so that both whole
 * groups and leftover elements are computed. Inputs span many magnitudes and include zeros, NaN
 * and infinities, since these take a fast approximation to its limits.
 */
#include "TempoPitch/Signal/Vector.h"

#include "Support/Signals.h"
#include "TempoPitch/Signal/Simd.h"
#include "TempoPitch/Signal/Utilities.h"
#include "TempoPitch/Signal/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace
{
TEST(Vector, MagnitudePhaseAndLogarithmMatchTheLibraryAtEveryLength)
{
    for (const size_t count : {1, 2, 3, 4, 7, 2001})
    {
        std::vector<float> complex = WhiteNoise(2 * count);
        // Magnitudes run from about 1e-10 to 1e10. Each seventh float is zero, which falls on real
        // and imaginary parts in turn but never on both of a pair, so the division and the
        // logarithm below stay defined.
        for (size_t index = 0; index < complex.size(); ++index)
            complex[index] *= index % 7 == 6 ? 0 : std::pow(10.0f, static_cast<float>(index / 2 % 21) - 10);

        std::vector<float> magnitudes(count);
        std::vector<float> phases(count);
        SigMagnitude(complex, magnitudes);
        SigPhase(complex, phases);
        std::vector<float> decibels = magnitudes;
        SigLog10ScaledInPlace(decibels, 20);
        for (size_t index = 0; index < count; ++index)
        {
            const double magnitude = std::hypot<double>(complex[2 * index], complex[2 * index + 1]);
            // Checked as a quotient, because an absolute tolerance would say nothing about the
            // tiny values.
            ASSERT_NEAR(magnitudes[index] / magnitude, 1, 3e-7);
            ASSERT_NEAR(phases[index], std::atan2(complex[2 * index + 1], complex[2 * index]), 6e-7);
            ASSERT_NEAR(decibels[index], 20 * std::log10(magnitude), 4e-5);
        }
        EXPECT_NEAR(SigDot(phases, phases), std::inner_product(phases.begin(), phases.end(), phases.begin(), 0.0),
                    0.02);
        EXPECT_NEAR(SigMean(phases), std::accumulate(phases.begin(), phases.end(), 0.0) / count, 1e-6);
    }

    std::vector<float> silence(2);
    // The result overwrites its own input here. The phase of zero is 0, and the logarithm of zero
    // has to stay finite.
    SigPhase(silence, std::span(silence).first(1));
    EXPECT_EQ(silence[0], 0);
    SigLog10ScaledInPlace(silence, 20);
    EXPECT_TRUE(std::isfinite(silence[1]));
}

TEST(Vector, ScalesToShortRoundedAndLimitedAtEveryLength)
{
    // Halves go to the even neighbour, and the limits are the same on both sides.
    const std::pair<float, int16_t> cases[] = {
        {0.0f, 0},     {0.5f, 16384},     {-0.5f, -16384},    {1.0f, 32767},     {-1.0f, -32767},
        {1.2f, 32767}, {5e4f, 32767},     {-5e4f, -32767},    {2.5f / 32768, 2}, {3.5f / 32768, 4},
        {NAN, 0},      {INFINITY, 32767}, {-INFINITY, -32767}};
    // Growing the list one value at a time ends it at every possible remainder of four, so values
    // are converted both in whole groups and as leftovers.
    for (size_t count = 1; count <= std::size(cases); ++count)
    {
        std::vector<float> values;
        for (const auto& [value, expected] : std::span(cases).first(count))
            values.push_back(value);
        // The extra element shows a write past the end, which rounding up to whole groups of four
        // would cause.
        std::vector<int16_t> result(count + 1, 99);
        SigScaleToShort(values, 32768.0f, std::span(result).first(count));
        for (size_t index = 0; index < count; ++index)
            ASSERT_EQ(result[index], cases[index].second) << values[index] << " of " << count;
        EXPECT_EQ(result[count], 99) << "only the result's length is written";
    }
}

TEST(Vector, SineAndCosineHoldFarFromZero)
{
    for (const float unit : WhiteNoise(2000))
    {
        // The factors carry the angles up to 5000 in size, where reducing them to one turn costs
        // the most precision.
        const TQuad angles{unit, 7 * unit, 300 * unit, 5000 * unit};
        const TComplexQuad result = simd::SinCos(angles);
        for (int lane = 0; lane < 4; ++lane)
        {
            // The reference takes the angle as the float holds it, so that only the error of the
            // function is measured.
            ASSERT_NEAR(result.re[lane], std::cos(static_cast<double>(angles[lane])), 5e-7);
            ASSERT_NEAR(result.im[lane], std::sin(static_cast<double>(angles[lane])), 5e-7);
        }
    }
}

TEST(Window, HasTheValuesOfItsKind)
{
    using enum WindowKind;
    using enum WindowSymmetry;
    // A symmetric window ends on the value it starts with, as Hamming does with 0.08. A periodic
    // one stops a step earlier, so that its next repetition supplies that value.
    const std::tuple<WindowKind, WindowSymmetry, std::vector<float>> cases[] = {
        {Rectangle, Symmetric, {1, 1}},
        {Triangle, Periodic, {0, 0.5, 1, 0.5}},
        {SecondTriangle, Symmetric, {0, 0.5, 1, 1, 0.5}},
        {RootTriangle, Periodic, {0, 0.70711, 1, 0.70711}},
        {RootHann, Periodic, {0, 0.70711, 1, 0.70711}},
        {Hamming, Symmetric, {0.08, 0.54, 1, 0.54, 0.08}},
        {Blackman, Periodic, {0, 0.34, 1, 0.34}},
        {Bohman, Periodic, {0, 0.31831, 1, 0.31831}},
        {BlackmanHarris, Periodic, {0.00006, 0.05564, 0.52058, 1, 0.52058, 0.05564}},
        {None, Periodic, {7, 7}},
        {WindowKind{14}, Periodic, {7, 7}},
    };
    for (const auto& [kind, symmetry, expected] : cases)
    {
        // Filled with 7 to show that None and an unknown kind leave the samples alone. They still
        // return 4 / size like the others.
        std::vector<float> window(expected.size(), 7);
        EXPECT_FLOAT_EQ(MakeWindow(window, kind, symmetry), 4.0f / window.size());
        for (size_t index = 0; index < window.size(); ++index)
            EXPECT_NEAR(window[index], expected[index], 2e-5) << static_cast<int>(kind) << " at " << index;
    }

    std::vector<float> longWindow(32768);
    MakeWindow(longWindow, Hann, Periodic);
    // Three quarters along, the Hann window is 0.5 - 0.5 * cos(1.5 * pi) = 0.5. An error that
    // builds up over many steps would show this far in.
    EXPECT_NEAR(longWindow[3 * 8192], 0.5, 1e-6);
}

TEST(Utilities, ShiftsByExactOctaves)
{
    // The factor is 2 to the power of -semitones / 12. It is compared exactly, so whole octaves
    // may not carry a rounding error.
    EXPECT_EQ(SemitonesToResampleFactor(12), 0.5);
    EXPECT_EQ(SemitonesToResampleFactor(-12), 2.0);
}
} // namespace
