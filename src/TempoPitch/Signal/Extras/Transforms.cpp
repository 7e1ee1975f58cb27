#include "TempoPitch/Signal/Extras/Transforms.h"

#include "TempoPitch/Signal/SharedFft.h"
#include "TempoPitch/Signal/Vector.h"

#include <bit>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
using std::numbers::pi;

/// Convolves one period with the response that turns every frequency by a quarter.
void ShiftDirectly(std::span<const float> samples, std::span<float> shifted)
{
    const size_t length = samples.size();
    for (size_t lag = 1; lag < length; ++lag)
    {
        const double angle = pi * static_cast<double>(lag) / static_cast<double>(length);
        const double edge = (lag % 2 ? -1 : 1) * (length % 2 ? 1 : std::cos(angle));
        const auto weight =
            static_cast<float>((std::cos(angle) - edge) / std::sin(angle) / static_cast<double>(length));
        for (size_t index = 0; index < length; ++index)
            shifted[(index + lag) % length] += weight * samples[index];
    }
}

SigStatus ShiftBySpectrum(CFftBank& bank, std::span<const float> samples, std::span<float> shifted)
{
    const int length = static_cast<int>(samples.size());
    if (const SigStatus status = bank.Forward(samples, shifted, length); status != SigStatus::Ok)
        return status;
    for (int index = 0; index <= length; index += 2)
        shifted[index] = std::exchange(shifted[index + 1], -shifted[index]);
    return bank.InverseInPlace(shifted, length);
}
} // namespace

SigStatus FftMagnitudeN(std::span<float> data, int length)
{
    if (length < 1 || std::ssize(data) - 2 < length)
        return SigStatus::BadSize;

    const SigStatus status = FftForwardN(data, length);
    if (status == SigStatus::Ok)
    {
        const std::span<float> magnitudes = data.first(length / 2 + 1);
        SigMagnitude(data, magnitudes);
        SigScaleInPlace(1.0f / static_cast<float>(length), magnitudes);
    }
    return status;
}

SigStatus CFftBank::AddLength(int length)
{
    return length < 1 ? SigStatus::BadSize : m_plans[FftOrderOfLength(length)].Init(length);
}

void CFftBank::AddLengths(std::span<const int> lengths)
{
    for (const int length : lengths)
        AddLength(length);
}

CRealFft& CFftBank::PlanFor(int length)
{
    CRealFft& plan = m_plans[FftOrderOfLength(length)];
    if (plan.Status() != SigStatus::Ok)
        plan.Init(length);
    return plan;
}

SigStatus CFftBank::Forward(std::span<const float> samples, std::span<float> spectrum, int length)
{
    return PlanFor(length).Forward(samples, spectrum, length);
}

SigStatus CFftBank::Inverse(std::span<const float> spectrum, std::span<float> samples, int length)
{
    return PlanFor(length).Inverse(spectrum, samples, length);
}

SigStatus CHilbertBank::Transform(std::span<const float> samples, std::span<std::complex<float>> analytic)
{
    if (samples.empty() || analytic.size() < samples.size())
        return SigStatus::BadSize;

    std::vector<float> shifted(samples.size() + 2);
    SigStatus status = SigStatus::Ok;
    if (std::has_single_bit(samples.size()))
    {
        // The plan of this order may have been added for another length.
        AddLength(static_cast<int>(samples.size()));
        status = ShiftBySpectrum(m_transforms, samples, shifted);
    }
    else
    {
        ShiftDirectly(samples, shifted);
    }
    for (size_t index = 0; index < samples.size(); ++index)
        analytic[index] = {samples[index], shifted[index]};
    return status;
}

SigStatus SigInstantFrequency(std::span<const float> samples, std::span<float> frequencies, std::span<float> magnitudes,
                              double offset, double rate)
{
    if (frequencies.size() < samples.size() || magnitudes.size() < samples.size())
        return SigStatus::BadSize;

    std::vector<std::complex<float>> analytic(samples.size());
    const SigStatus status = CHilbertBank().Transform(samples, analytic);
    for (size_t index = 0; index < samples.size(); ++index)
    {
        const double turn = index > 0 ? std::arg(analytic[index] * std::conj(analytic[index - 1])) : 0;
        frequencies[index] = index > 0 ? static_cast<float>(turn * rate / (2 * pi) - offset) : 0;
        magnitudes[index] = std::abs(analytic[index]);
    }
    return status;
}
