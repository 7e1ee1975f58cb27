#pragma once

/// The settings of the RAPT tracker. Costs are on the scale of a normalised correlation.
struct F0Params
{
    float candidateThreshold = 0.3f; ///< Of the frame's highest correlation.
    float lagWeight = 0.3f;          ///< Favours short periods.
    float frequencyWeight = 0.02f;   ///< Against changes of pitch.
    float transitionCost = 0.005f;   ///< Of any change of voicing.
    float amplitudeChangeCost = 0.5f;
    float spectralChangeCost = 0.5f;
    float voicingBias = 0;
    float octaveJumpCost = 0.35f;
    float meanF0 = 200;     ///< Not used.
    float meanF0Weight = 0; ///< Not used.
    float minF0 = 40;
    float maxF0 = 1200;
    float frameStep = 0.01f; ///< In seconds, like the window.
    float windowDuration = 0.0075f;
    int candidateCount = 20; ///< For each frame, the unvoiced hypothesis included.
    int conditioning = 0;    ///< Not used.
};

inline void SetDefaultF0Params(F0Params& params)
{
    params = {};
}
