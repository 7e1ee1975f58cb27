// The least that a host does: load the module, have it make an effect, and pull a tone through that, an octave up.

#include "host/StandInHost.h" // A real host implements IAudioEffectHost itself.

#include <TempoPitch/IAudioEffect.h>
#include <TempoPitch/Module.h>
#include <TempoPitch/TimeParameters.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
constexpr int kSampleRate = 44100;
constexpr int kBlockFrames = 441;
constexpr double kHertz = 220.0;

/// The effect asks for as much input as it needs, whenever it needs it.
int AE_CDECL FillWithTone(CAsynchFillContext* context)
{
    auto* samples = reinterpret_cast<float*>(context->fillBuffer);
    const int frames = samples ? context->fillBytes / Layout::FrameBytes(Layout::FloatStereo) : 0;
    for (int i = 0; i < frames; ++i)
    {
        double& phase = *static_cast<double*>(context->source->data);
        samples[2 * i] = samples[2 * i + 1] = static_cast<float>(0.5 * std::sin(phase));
        phase += 2 * std::numbers::pi * kHertz / kSampleRate;
    }
    return true;
}

/// Pulls one second of output and counts its periods; -1 when the effect fails.
int CountPeriods(IAudioEffect& effect)
{
    double phase = 0.0;
    const TFillSource source{.type = SourceType::Object, .data = &phase};

    int periods = 0;
    float last = 0.0f;
    for (int frame = 0; frame < kSampleRate; frame += kBlockFrames)
    {
        float block[kBlockFrames][2];
        if (effect.CalcFromSource(reinterpret_cast<uint8_t*>(block), sizeof block, &source, frame, Layout::FloatStereo,
                                  Layout::FloatStereo, FillWithTone) < 0)
            return -1;

        for (const auto& [left, right] : block)
        {
            periods += last <= 0.0f && left > 0.0f;
            last = left;
        }
    }
    return periods;
}
} // namespace

int main()
{
    const HMODULE module = LoadLibraryA("TempoPitch.dll");
    auto* const create = reinterpret_cast<TDspDllMain*>(reinterpret_cast<void*>(GetProcAddress(module, "DspDllMain")));

    host::CStandInHost standIn;
    TAudioFormat format{.blockBytes = kBlockFrames * Layout::FrameBytes(Layout::FloatStereo),
                        .sampleRate = kSampleRate,
                        .dataBufferCount = 1,
                        .host = &standIn};
    int version = GetInterfaceMajorVersion();
    int error = 0;
    IAudioEffect* effect = create ? create(EffectId::TempoPitch, &format, &version, nullptr, 0, &error) : nullptr;
    if (!effect)
        return 1;

    effect->SetParameterValueByID(ParameterId::Pitch, 12.0f, /*notify*/ true);
    effect->SetEnabled(true); // Effects start switched off.
    const int periods = effect->GlobalPlayStart(&format) >= 0 ? CountPeriods(*effect) : -1;
    std::printf("%.0f Hz went in and %d Hz came out\n", kHertz, periods);

    effect->Release();
    FreeLibrary(module);
    return periods < 0;
}
