#pragma once

// Turns a band's or the shelf's settings (frequency step, gain step, Q range, offsets, position)
// into the frequency, gain and Q handed to the filters, by reading the stepped curve tables.

#include <juce_core/juce_core.h>

namespace CurveLookup
{
struct BandTables
{
    const float* frequencies;
    int frequencyCount;
    const float* peakGains;
    const float* notchGains;
    int gainCount; // N: 13 in every table
    const float* qPeak;
    const float* qNotch;
    int qCount;
};

const BandTables& lowBand();
const BandTables& midBand();
const BandTables& highBand();

struct BandPoint
{
    float frequency = 0.0f;   // Hz
    float gainDb = 0.0f;
    float gain = 1.0f;        // linear, 0 at or below -100 dB
    float q = 1.0f;
    float partnerGain = 1.0f; // cuts only: lifts the notch's skirts, 1.0 to 1.2
    bool boost = true;
};

// The stepped lookup. `zeroIsBoost` decides which table a gain step of exactly 0 reads: the
// equaliser's bands read it as a boost, the stand-alone band filter as a cut (both give 0 dB).
BandPoint stepped (const BandTables& tables, float frequencyStep, float frequencyOffsetHz, float gainStep,
                   float gainOffsetDb, float qRange, float qOffset, bool zeroIsBoost);

// Band three's continuous boost lookup: a position from 0 to 100 on the grid the module's name
// chooses ("haldenModuleMid", "haldenModuleSide", any other).
BandPoint continuousBandThree (const juce::String& moduleName, float position, float frequencyStep,
                               float frequencyOffsetHz, float gainOffsetDb, float qRange, float qOffset);

struct ShelfPoint
{
    float shelfFrequency = 0.0f, shelfGain = 0.0f, airFrequency = 0.0f, airGain = 0.0f;
};

ShelfPoint shelfStepped (bool higherMode, float position, float frequencyOffsetHz, float gainOffsetDb, float modulation);

// Higher mode only: in Lower mode there is nothing to update and the result is false.
bool shelfContinuous (bool higherMode, float position, float frequencyOffsetHz, float gainOffsetDb,
                      float modulation, ShelfPoint& result);

// 10^(dB/20) in single precision, 0 at or below -100 dB.
float decibelsToGain (float decibels);

// Round halves away from zero.
int roundHalfAway (float value);
} // namespace CurveLookup
