/*
 * Fills arrays of floats with window shapes for spectra and filter taps. MakeWindow turns the
 * symmetry into a period in samples, FillShape picks the formula for the kind, and the root kinds
 * get a square root afterwards. Nothing is allocated and no state is kept between calls, so the
 * caller's span is the one output besides the gain.
 */
#include "TempoPitch/Signal/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace
{
using std::numbers::pi;

/// The weights of 1, cos x, cos 2x and cos 3x.
using TCosineSum = std::array<double, 4>;
// Weights left out are zero, so one loop serves sums of two to four terms. With a period of 4,
// Hann gives 0, 0.5, 1, 0.5.
constexpr TCosineSum kHann{0.5, -0.5};
constexpr TCosineSum kHamming{0.54, -0.46};
constexpr TCosineSum kBlackman{0.42, -0.5, 0.08};
constexpr TCosineSum kBlackmanHarris{0.35875, -0.48829, 0.14128, -0.01168};

// A cosine from the library costs more than all the rest, and windows are made on the audio thread.
void FillCosineSum(std::span<float> window, double period, const TCosineSum& weights)
{
    const double step = std::cos(2 * pi / period);
    double cosine = 1;
    // The recurrence needs the cosine one step before the first, and cos(-x) equals cos(x).
    double before = step;
    for (float& value : window)
    {
        // The double and triple angle come from the same cosine by identities, without another
        // library call.
        const double second = 2 * cosine * cosine - 1;
        const double third = 2 * cosine * second - cosine;
        value = static_cast<float>(weights[0] + weights[1] * cosine + weights[2] * second + weights[3] * third);
        before = std::exchange(cosine, 2 * step * cosine - before);
    }
}

void FillTriangle(std::span<float> window, double period)
{
    const size_t length = window.size();
    for (size_t index = 0; index < length; ++index)
        window[index] =
            static_cast<float>(2 * static_cast<double>(2 * index < length ? index : length - index) / period);
}

void FillBohman(std::span<float> window, double period)
{
    const double centre = static_cast<double>(window.size()) / 2;
    for (size_t index = 0; index < window.size(); ++index)
    {
        const double distance = 2 * std::abs(static_cast<double>(index) - centre) / period;
        window[index] =
            static_cast<float>(std::abs(std::sin(pi * distance)) / pi + (1 - distance) * std::cos(pi * distance));
    }
}

/// Fills in the window of which `kind` may be the square root; true when it is.
bool FillShape(std::span<float> window, WindowKind kind, double period)
{
    using enum WindowKind;
    // A kind without a branch leaves the window untouched.
    if (kind == Rectangle)
        std::ranges::fill(window, 1.0f);
    else if (kind == Triangle || kind == SecondTriangle || kind == RootTriangle)
        FillTriangle(window, period);
    else if (kind == Hann || kind == RootHann)
        FillCosineSum(window, period, kHann);
    else if (kind == Hamming || kind == RootHamming)
        FillCosineSum(window, period, kHamming);
    else if (kind == Blackman || kind == RootBlackman)
        FillCosineSum(window, period, kBlackman);
    else if (kind == BlackmanHarris || kind == RootBlackmanHarris)
        FillCosineSum(window, period, kBlackmanHarris);
    else if (kind == Bohman)
        FillBohman(window, period);

    return std::ranges::count(std::array{RootTriangle, RootHann, RootHamming, RootBlackman, RootBlackmanHarris}, kind);
}
} // namespace

float MakeWindow(std::span<float> window, WindowKind kind, WindowSymmetry symmetry)
{
    if (window.empty())
        return 0;

    const auto length = static_cast<double>(window.size());
    // The lower limit of 1 keeps a single symmetric value from dividing by zero.
    const double period = symmetry == WindowSymmetry::Periodic ? length : std::max(length - 1, 1.0);
    if (FillShape(window, kind, period))
    {
        // Rounding can push a value that should be 0 slightly below it, as in 0.42 - 0.5 + 0.08,
        // and its root would be NaN.
        for (float& value : window)
            value = std::sqrt(std::max(value, 0.0f));
    }
    return static_cast<float>(4 / length);
}

void MakeCentredHamming(std::span<float> taps)
{
    MakeWindow(taps, WindowKind::Hamming, WindowSymmetry::Symmetric);
    // The cosine recurrence gathers rounding errors, so the peak is set to exactly 1. Of 5 taps
    // that is index 2.
    if (!taps.empty())
        taps[taps.size() / 2] = 1;
}
