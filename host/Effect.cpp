/*
 * Fills in the format block and calls the module's factory export, turning a null result into an
 * exception.
 */
#include "host/Effect.h"

#include <stdexcept>

namespace host
{
TAudioFormat MakeFormat(IAudioEffectHost& host, int sampleRate, int blockBytes)
{
    // Only the host's address is stored, so the host must outlive what uses the block.
    return {.flags = FormatFlag::Pull,
            .blockBytes = blockBytes,
            .minBlockBytes = 0,
            .sampleRate = sampleRate,
            .dataBufferCount = 1,
            .contextKind = ContextKind::Track,
            .host = &host,
            .factoryMode = 0};
}

TEffectPtr CreateEffect(const CModule& module, TEffectID id, TAudioFormat format)
{
    int major = GetInterfaceMajorVersion();
    int error = 0;
    // The module gets the address of this call's own copy, so the caller's block stays as it was.
    TEffectPtr effect(module.DspDllMain(id, &format, &major, nullptr, 0, &error));
    if (!effect)
        throw std::runtime_error("the module gives no effect " + std::to_string(id) + ": error " +
                                 std::to_string(error));
    return effect;
}
} // namespace host
