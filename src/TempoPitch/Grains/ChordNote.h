#pragma once

#include "TempoPitch/Grains/GrainMode.h"

/// The pitch of one voice of the Monophone mode. Note 0 is the voice itself, 1 to 3 are the harmonizer's.
class CChordNote
{
public:
    struct TRatios
    {
        double period = 1; ///< The output's period over the source's.
        double grain = 1;  ///< Output frames for each source frame within a grain.
    };

    explicit CChordNote(int note) : m_note(note) {}

    /// The ratios for the grain at a source frame, `elapsed` output frames after the note's last grain. With
    /// automation, each call moves the glide on.
    TRatios ChordNoteRatio(const TGrainBlock& block, double position, double elapsed);

    /// By how many frames the note sounds after the voice itself.
    double ChordNoteDelay(const TEngineSettings& settings) const;

private:
    double Glide(const TGrainBlock& block, double position, double elapsed);

    int m_note;
    double m_semitones = 0;
};
