/*
 * Sets up two internal effects that differ in the output flag they give the base class; the 16-bit
 * to float one also adjusts its output layout before a block.
 */
#include "Effects/Converters.h"

#include "AudioEffects/Core/EffectOperations.h"

namespace
{
constexpr uint32_t kSwitchedOn = 0;
constexpr uint32_t kConverterFlags = EffectFlag::CalcAsynch | EffectFlag::CalcInPlace | EffectFlag::Hidden |
                                     EffectFlag::NoBypass | EffectFlag::AlwaysOn | EffectFlag::NotSaved |
                                     EffectFlag::Internal;
} // namespace

CAFXShortFloatConverter::CAFXShortFloatConverter(const TAudioFormat* format)
    : CAudioEffect(kSwitchedOn, kConverterFlags | EffectFlag::FloatOutput, format)
{
    Reset();
}

void CAFXShortFloatConverter::OnBeforeBlock()
{
    // The output takes the caller's layout only when it is float and the caller's is not; in the
    // other cases it stays as it is.
    const TSampleLayout callerLayout = ReadProperty(*this, Property::DataBufferLayout);
    if (!Layout::IsFloat(callerLayout) && Layout::IsFloat(ReadProperty(*this, Property::OutputLayout)))
        SetProperty(Property::OutputLayout, callerLayout);
}

CAFXMonoStereoConverter::CAFXMonoStereoConverter(const TAudioFormat* format)
    : CAudioEffect(kSwitchedOn, kConverterFlags | EffectFlag::StereoOutput, format)
{
    Reset();
}
