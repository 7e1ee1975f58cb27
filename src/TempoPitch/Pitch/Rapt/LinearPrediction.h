#pragma once

#include "Base/Buffer.h"

#include <array>

enum class RaptWindow
{
    Rectangle,
    Hamming,
    Cosine4, ///< Hann to the fourth power.
    Hann,
};

inline constexpr int kMaxLpcOrder = 100;

/// An all-pole model of one window. The arrays are indexed by lag, up to the order.
struct TLpcModel
{
    using TCoefficients = std::array<float, kMaxLpcOrder + 1>;

    int order = 0;
    TCoefficients autocorrelation{}; ///< Normalised and stabilised.
    TCoefficients predictor{};       ///< Starts with 1.
    TCoefficients reflection{};
    float error = 0; ///< The share of the power that the predictor leaves.
    float rms = 0;
};

/// Fills the normalised autocorrelation from lag 0 on, and answers the RMS. Silence counts as white with an RMS of 1.
float Autocorrelate(std::span<const float> samples, std::span<float> autocorrelation);

/// Derives the model's predictor, reflection coefficients and error from its autocorrelation.
void Durbin(TLpcModel& model);

/// The predictor's own autocorrelation, doubled from lag 1 on to count both sides.
TLpcModel::TCoefficients PredictorAutocorrelation(const TLpcModel& model);

/// How much more error one model's predictor leaves in the reference's signal than the reference's own: 1 or more.
double ItakuraDistance(const TLpcModel& model, const TLpcModel& reference);

/// Analyses stretches of one length through one window.
class CLpcAnalyser
{
public:
    /// False for an unknown window, a length below 1, and without memory.
    [[nodiscard]] bool Init(int length, RaptWindow kind);

    /// The result lasts until the next call. With a pre-emphasis, one sample more than the length is read.
    std::span<const float> ApplyWindow(std::span<const float> samples, float preemphasis);

    double WindowRms(std::span<const float> samples);

    /// A stabilisation above 1 adds a noise floor that many decibels down. False for too high an order.
    bool Lpc(std::span<const float> samples, int order, float stabilisation, float preemphasis, TLpcModel& model);

private:
    CBuffer<float> m_window;
    CBuffer<float> m_windowed;
    float m_ownRms = 1;
};
