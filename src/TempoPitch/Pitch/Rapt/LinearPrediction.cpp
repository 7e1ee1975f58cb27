/*
 * Describes frames by linear prediction and compares the results. CLpcAnalyser::Lpc windows a
 * frame, takes its normalised autocorrelation and has Durbin solve for the predictor, all within
 * one TLpcModel. ItakuraDistance then tests one model's predictor on another's autocorrelation.
 * Windowed samples live in a shared buffer that the next call overwrites.
 */
#include "TempoPitch/Pitch/Rapt/LinearPrediction.h"

#include "TempoPitch/Signal/Vector.h"

#include <cmath>
#include <numbers>

namespace
{
/// The window is (offset - (1 - offset) cos) to a power.
struct TWindowShape
{
    double offset;
    int power;
    float rms;
};

// Indexed by RaptWindow, so the order must match. The last field is the window's own root mean
// square, such as the root of 3/8 in the last row.
constexpr std::array<TWindowShape, 4> kWindowShapes{
    {{1, 1, 1}, {0.54, 1, 0.630397f}, {0.5, 4, 0.443149f}, {0.5, 1, 0.612372f}}};
} // namespace

float Autocorrelate(std::span<const float> samples, std::span<float> autocorrelation)
{
    std::ranges::fill(autocorrelation, 0.0f);
    autocorrelation[0] = 1;
    const float energy = SigDot(samples, samples);
    // Silence is passed off as a flat spectrum of level 1, which spares the division and leaves
    // Durbin a predictor of all zeros after the first.
    if (energy <= 0)
        return 1;

    for (size_t lag = 1; lag < std::min(autocorrelation.size(), samples.size()); ++lag)
        autocorrelation[lag] = SigDot(samples.subspan(lag), samples) / energy;
    return std::sqrt(energy / static_cast<float>(samples.size()));
}

void Durbin(TLpcModel& model)
{
    std::array<double, kMaxLpcOrder + 1> predictor{1};
    double error = model.autocorrelation[0];
    for (int order = 1; order <= model.order; ++order)
    {
        double residual = 0;
        for (int lag = 0; lag < order; ++lag)
            residual += predictor[lag] * model.autocorrelation[order - lag];

        const double reflection = error > 0 ? -residual / error : 0;
        // Works inwards from both ends, reading each pair before writing it, so no second array is
        // needed. For autocorrelations 1 and 0.5 the reflection is -0.5, the predictor 1, -0.5 and
        // the error 0.75.
        for (int low = 0, high = order; low <= high; ++low, --high)
        {
            const double lowValue = predictor[low];
            const double highValue = predictor[high];
            predictor[low] = lowValue + reflection * highValue;
            predictor[high] = highValue + reflection * lowValue;
        }
        model.reflection[order] = static_cast<float>(reflection);
        error *= 1 - reflection * reflection;
    }
    std::ranges::copy(predictor, model.predictor.begin());
    model.error = static_cast<float>(error);
}

TLpcModel::TCoefficients PredictorAutocorrelation(const TLpcModel& model)
{
    const std::span predictor = std::span(model.predictor).first(model.order + 1);
    TLpcModel::TCoefficients result{};
    // Later lags count twice because they stand for the negative ones too.
    for (int lag = 0; lag <= model.order; ++lag)
        result[lag] = (lag == 0 ? 1 : 2) * SigDot(predictor.subspan(lag), predictor);
    return result;
}

double ItakuraDistance(const TLpcModel& model, const TLpcModel& reference)
{
    // A model measured against itself gives 1, and a worse fit more: for autocorrelations 1 and
    // 0.5, a flat model gives 1 / 0.75, or 1.33.
    return SigDot(PredictorAutocorrelation(model), reference.autocorrelation) / reference.error;
}

bool CLpcAnalyser::Init(int length, RaptWindow kind)
{
    if (static_cast<size_t>(kind) >= kWindowShapes.size() || !m_window.Allocate(length) || !m_windowed.Allocate(length))
        return false;

    const TWindowShape& shape = kWindowShapes[static_cast<size_t>(kind)];
    for (int i = 0; i < length; ++i)
    {
        // Sampling at half steps keeps the window symmetric.
        const double cosine = std::cos(2 * std::numbers::pi * (i + 0.5) / length);
        m_window[i] = static_cast<float>(std::pow(shape.offset - (1 - shape.offset) * cosine, shape.power));
    }
    m_ownRms = shape.rms;
    return true;
}

std::span<const float> CLpcAnalyser::ApplyWindow(std::span<const float> samples, float preemphasis)
{
    SigScale(samples, preemphasis != 0 ? -preemphasis : 1, m_windowed);
    // Each value becomes the following sample less its scaled predecessor: 4 and 10 at 0.5 give 8.
    // This needs one sample beyond the window.
    if (preemphasis != 0)
        SigAddInPlace(samples.subspan(1), m_windowed);
    SigMulInPlace(m_window, m_windowed);
    return m_windowed;
}

double CLpcAnalyser::WindowRms(std::span<const float> samples)
{
    const std::span<const float> windowed = ApplyWindow(samples, 0);
    return std::sqrt(SigDot(windowed, windowed) / static_cast<double>(windowed.size()));
}

bool CLpcAnalyser::Lpc(std::span<const float> samples, int order, float stabilisation, float preemphasis,
                       TLpcModel& model)
{
    if (order < 0 || order > kMaxLpcOrder || m_window.empty())
        return false;

    model = {.order = order};
    const std::span<float> autocorrelation = std::span(model.autocorrelation).first(order + 1);
    // Dividing by the window's own level undoes the loss that windowing causes.
    model.rms = Autocorrelate(ApplyWindow(samples, preemphasis), autocorrelation) / m_ownRms;
    // Shrinking all lags but 0 acts like a faint noise floor, which keeps the prediction error
    // above 0. A value of 40 divides them by 1.01.
    if (stabilisation > 1)
        SigScaleInPlace(1 / (1 + std::pow(10.0f, -stabilisation / 20)), autocorrelation.subspan(1));
    Durbin(model);
    return true;
}
