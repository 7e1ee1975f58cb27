#pragma once

#include "TempoPitch/Engine/EngineSettings.h"
#include "TempoPitch/Grains/GrainProcessor.h"

class CPitchAutomation;

/// The output frames that are about to be mixed, and what their grains are made with.
struct TGrainBlock
{
    const TEngineSettings& settings;
    IStretchClient& client;
    CPitchAutomation& automation;
    const CBeatList* detectedBeats; ///< Null when the beats are the host's.

    double ratio = 1.0; ///< Output frames for each source frame.
    int64_t start = 0;
    int64_t end = 0;
};

/// Where the grains go on after a change of ratio.
struct TRatioChange
{
    int64_t output; ///< The grain output frame at which the first grain at the new ratio starts.
    double lead;    ///< How far its read position lies ahead of the time line there, in source frames.
};

/// One way of cutting the source into grains and laying them into the output.
class IGrainMode
{
public:
    virtual ~IGrainMode() = default;

    /// Adds every grain that starts before the block's end.
    virtual void LayGrains(const TGrainBlock& block) = 0;

    /// The source frame that the end of the block just laid stands for, with all that was laid ahead taken back at the
    /// block's ratio: where it would lie had it been laid at that ratio.
    virtual double SourceAtEnd(const TGrainBlock& block) const = 0;
    /// The same at the ratios that the grains were laid with, which is where play stands after a change of ratio.
    virtual double LaidSourceAtEnd(const TGrainBlock& block) const { return SourceAtEnd(block); }
    /// Whether grains laid at another ratio than `ratio` are still to play.
    virtual bool PlaysEarlierRatio(double /*ratio*/) const { return false; }
    /// Where the first grain laid at the latest ratio starts, for a mode whose grains go on from there at that ratio;
    /// nothing for the others, or before a change of ratio.
    virtual std::optional<TRatioChange> LastRatioChange() const { return std::nullopt; }
    /// How far the frame heard lies ahead of the time line beyond the mean lead of the latest ratio, in source frames,
    /// for a mode whose mean lead goes with the ratio: a change of ratio leaves the place heard where it was on
    /// average.
    virtual double LeadMoved() const { return 0.0; }

    /// The source frame that the next output frame lets hear, for a mode whose grains play at a pace of their own,
    /// away from the time line; nothing where that is the time line's.
    virtual std::optional<int64_t> HeardSource() const { return std::nullopt; }
    /// How many source frames the one heard at a grain output frame lies behind the time line there, for a mode whose
    /// grains are heard about their centres: a grain laid at a ratio other than 1 lets its centre be heard where the
    /// time line has moved on by a ratio's worth of the frames before it.
    virtual double HeardLag(int64_t /*output*/, double /*ratio*/) const { return 0.0; }
    /// The source frames from the one heard next to the end of the slice under way, for a mode that makes up for its
    /// distance from the time line only between slices; nothing for the others.
    virtual std::optional<int64_t> SliceLeft() const { return std::nullopt; }

    /// The engine waited as long as it does for the input that the first grains read, and starts without it: a mode
    /// that would wait for that input itself takes silence for it instead, as the grains of the others do.
    virtual void StartsShortOfInput() {}
};

/// Where the segment that holds `position` ends: at the next beat, or at the end of the material if that comes first.
/// Nothing while neither is known.
std::optional<int64_t> NextSegment(const TGrainBlock& block, const CInputRing& input, int64_t position);
