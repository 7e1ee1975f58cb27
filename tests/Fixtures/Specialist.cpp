// A sibling module with stand-ins for the high-quality and the resynthesis effect.

#include "AudioEffects/Core/AudioEffect.h"

#include <TempoPitch/Module.h>
#include <TempoPitch/TimeParameters.h>

namespace
{
/// Fills float stereo blocks with its ID plus its tempo on the left and its pitch on the right.
/// At a tempo above 4 it gives up in favour of the standard algorithm.
class CSpecialist : public CAudioEffect
{
public:
    CSpecialist(TEffectID id, const TAudioFormat* format) : CAudioEffect(Switch::Off, EffectFlag::CalcAsynch, format)
    {
        m_effectId = id;
        for (const int parameter : {ParameterId::Tempo, ParameterId::Pitch, ParameterId::Algorithm,
                                    ParameterId::ByAutoPatcher, ParameterId::PatchedMarkers})
            AddParameter({parameter, "", -40.0f, 40.0f, 0.0f});
    }

    int AE_CALL Command(int, void* data) override
    {
        *static_cast<int*>(data) = GivesUp() ? AlgorithmId::Standard : AlgorithmId::None;
        return AE_OK;
    }

private:
    bool GivesUp() const { return Value(ParameterId::Tempo) > 4.0f; }

    int CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo&, CAEChannelSet*) override
    {
        const std::span samples(reinterpret_cast<float*>(buffer), bytes / sizeof(float));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = i % 2 ? Value(ParameterId::Pitch) : static_cast<float>(m_effectId) + Value(ParameterId::Tempo);
        return GivesUp() ? AE_ERR_ALGORITHM_FALLBACK : AE_OK;
    }
};
} // namespace

extern "C" __declspec(dllexport) IAudioEffect* AE_CDECL
    DspDllMain(TEffectID id, TAudioFormat* format, int*, int*, uint32_t, int* error)
{
    *error = DspDll_ErrorCode_None;
    return new CSpecialist(id, format);
}
