#pragma once

#include "host/Audio.h"

#include <TempoPitch/FillContext.h>

#include <functional>
#include <string>

namespace host
{
struct TSourceMarker
{
    int64_t frame;
    std::string name = "Beat";
};

/// Audio that an effect can pull, in whichever layout it asks for, with its markers and silence past its end.
class CSource
{
public:
    explicit CSource(TAudio content) : audio(std::move(content)) {}

    TAudio audio;
    std::vector<TSourceMarker> markers; ///< In rising order.
    int type = SourceType::Object;      ///< Only an object has automation.
    bool looped = false;                ///< Starts again instead of ending; markers come once.
    bool failing = false;               ///< Every fill fails.
    int64_t position = 0;               ///< The next frame to be pulled.
    std::function<void()> beforePull;   ///< Lets a test act while a block runs.

    /// The descriptor and the callback to install it with.
    TFillSource Descriptor() { return {.type = type, .data = this}; }
    static int AE_CDECL Fill(CAsynchFillContext* context);

private:
    template <typename TSample>
    void Read(TSample* out, int frames, int channels) const;
    void AttachMarkers(CAsynchFillContext& context, int frames) const;
};
} // namespace host
