#pragma once

#include "TempoPitch/Engine/EngineSettings.h"

/// Works out the context's size class and the ring size, in frames, for rendering `blockFrames` frames at a time.
/// The class changes only with the tempo's band, so that a moving tempo does not grow the ring at every block.
void SizeStream(CAsynchFillContext& context, const TEngineSettings& settings, int blockFrames);

/// Puts the sizing back to that of a new stream.
void ResetSizing(CAsynchFillContext& context);
