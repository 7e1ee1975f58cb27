#pragma once

#include <array>

struct TChord
{
    int noteCount;
    std::array<float, 4> semitones; ///< Above the root.
};

/// By chord type: the root alone, major and minor triads with their inversions, and two sevenths.
inline constexpr std::array<TChord, 9> kChords{{
    {1, {0}},
    {3, {0, 4, 7}},
    {3, {0, 4, 9}},
    {3, {0, 5, 9}},
    {3, {0, 3, 7}},
    {3, {0, 3, 8}},
    {3, {0, 5, 8}},
    {4, {0, 4, 7, 10}},
    {4, {0, 3, 7, 10}},
}};

/// 1 for an unknown type.
constexpr int ChordNoteCount(int chordType)
{
    return chordType >= 0 && chordType < std::ssize(kChords) ? kChords[chordType].noteCount : 1;
}

/// The semitones above the root of a note counted from 1; 0 for a note that the chord does not have.
constexpr float ChordInterval(int chordType, int note)
{
    return note > 1 && note <= ChordNoteCount(chordType) ? kChords[chordType].semitones[note - 1] : 0;
}
