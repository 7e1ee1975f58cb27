/*
 * Holds the specifications of parameters that effects have in common, and adds one to an effect
 * when asked for by id.
 */
#include "AudioEffects/Core/AudioEffect.h"

namespace
{
using namespace CommonParameter;

// Rows are found by id, so their order does not matter.
constexpr TParameterSpec kCommonParameters[] = {
    {DryWet, "dry/wet", 0, 1, 1},
    {DifferenceSignal, "difference signal", 0, 1, 0},
    {FadeLength, "fade length", 0, 1000, 0, ParameterFlag::NotSaved},
    {DifferencePeakLeft, "difference peak left", -1, 10, -1, ParameterFlag::NotSaved},
    {DifferencePeakRight, "difference peak right", -1, 10, -1, ParameterFlag::NotSaved},
    {PeakLeftPost, "peak left post", -1, 10, -1, ParameterFlag::NotSaved},
    {PeakRightPost, "peak right post", -1, 10, -1, ParameterFlag::NotSaved},
    {PeakLeftPre, "peak left pre", -1, 10, -1, ParameterFlag::NotSaved},
    {PeakRightPre, "peak right pre", -1, 10, -1, ParameterFlag::NotSaved},
    {MarkerDetect, "marker detect", 0, 1, 0, ParameterFlag::NotSaved},
};
} // namespace

int CAudioEffect::AddCommonParameter(int id, uint32_t flags)
{
    const auto row = std::ranges::find(kCommonParameters, id, &TParameterSpec::id);
    if (row == std::ranges::end(kCommonParameters))
        return AE_ERR_BAD_VALUE;

    // The table is constant, so the caller's flags go into a copy. They can only add to the row's
    // own: FadeLength keeps NotSaved whatever is passed.
    TParameterSpec spec = *row;
    spec.flags |= flags;
    return AppendParameter(spec);
}
