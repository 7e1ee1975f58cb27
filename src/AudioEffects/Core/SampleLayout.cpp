/*
 * Widens samples inside the buffer they lie in, first from short to float and then from mono to
 * stereo, so that each step finds the sample format it expects.
 */
#include "AudioEffects/Core/SampleLayout.h"

#include "Base/Samples.h"

#include <TempoPitch/Status.h>

#include <algorithm>

int ConvertLayoutInPlace(uint8_t* buffer, int bytes, TSampleLayout source, TSampleLayout target)
{
    if (source == target)
        return AE_OK;
    if (!buffer || !Layout::IsValid(target) || (target == Layout::FloatStereo && !Layout::IsValid(source)))
        return AE_ERR_BAD_ARGUMENT;
    // Narrowing is refused, such as stereo to mono or float to short.
    if (!Layout::IsValid(source) || !CanWiden(source, target))
        return AE_ERR_FAILED;

    // Counted in the target layout, since the widened frames must fill the bytes: at 8 bytes a
    // frame, 4096 bytes hold 512 frames, whatever the source took.
    const int frames = std::max(bytes, 0) / Layout::FrameBytes(target);
    auto* shorts = reinterpret_cast<int16_t*>(buffer);
    auto* floats = reinterpret_cast<float*>(buffer);

    if (Layout::IsFloat(target) && !Layout::IsFloat(source))
        ShortToFloat(floats, shorts, Layout::IsStereo(source) ? 2 * frames : frames);
    if (target == Layout::ShortStereo)
        MonoToStereoShort(shorts, frames);
    else if (target == Layout::FloatStereo && !Layout::IsStereo(source))
        MonoToStereoFloat(floats, frames);
    return AE_OK;
}

int ConvertChannelSetLayout(CAEChannelSet* channels, int bytes, TSampleLayout source, TSampleLayout target)
{
    if (!channels)
        return AE_OK;

    int status = AE_OK;
    for (uint8_t* channel : channels->channels)
    {
        // A channel's block may be smaller than `bytes`; after a failure the remaining channels
        // stay untouched.
        if (channel && status == AE_OK)
            status = ConvertLayoutInPlace(channel, std::min(bytes, channels->bytesPerChannel), source, target);
    }
    return status;
}
