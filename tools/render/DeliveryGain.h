#pragma once

// The delivery level of a render: one linear gain after the processor, chosen from the whole
// file's loudness, so the output's integrated loudness equals the input's (match) or a target,
// unless that would put the true peak over the ceiling; then the gain stops at the ceiling and
// says so. Nothing limits or compresses: the sound is the processor's, only louder or quieter.

#include <optional>

struct DeliveryTarget
{
    bool matchInput = false;   // --match-loudness
    double targetLufs = -14.0; // --target-lufs, when not matching
    double ceilingDbtp = -1.0; // --ceiling
};

struct DeliveryGain
{
    double targetLufs = 0.0;      // what the output was to measure
    double gainDb = 0.0;          // applied
    double wantedGainDb = 0.0;    // what the target alone asked for
    bool heldByCeiling = false;   // gainDb < wantedGainDb because of the ceiling
    double truePeakAtTargetDbtp = 0.0; // where the true peak would have been with the wanted gain
    bool tooQuiet = false;        // no loudness to measure (input or processed audio silent)
    bool tooShort = false;        // under 400 ms: no gating block, so no loudness to measure

    // From the input's and the processed audio's integrated loudness (-inf for silence) and the
    // processed audio's true peak, for a file `seconds` long. With no loudness to aim at there is
    // no gain towards a target, but the ceiling still holds: a true peak over it is brought down.
    static DeliveryGain choose (const DeliveryTarget& target, double inputLufs, double processedLufs, double processedTruePeakDbtp,
                                double seconds);

    // Integrated loudness needs one 400 ms gating block.
    static constexpr double shortestMeasurableSeconds = 0.4;
};
