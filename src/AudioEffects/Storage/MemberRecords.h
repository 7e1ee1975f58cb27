#pragma once

#include <TempoPitch/IAudioEffect.h>

/// Records that lie inside more others than this are not read.
inline constexpr int kMaxRecordDepth = 31;

/// Reads the record of one of `owner`'s members, which lies inside `depth` others. Answers a new effect with one
/// reference, or null when none could be made and read; for a compound chain, the existing member that was read into.
/// A new effect is made with a copy of `format`, or of the owner's for null.
IAudioEffect* LoadEffectFromRiff(HMMIO file, const MMCKINFO& record, IAudioEffect& owner, const TAudioFormat* format,
                                 int depth);
