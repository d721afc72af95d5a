/*
 * Reads the curve tables to turn a band's or the shelf's settings into filter targets. The three
 * band accessors wrap the tables in BandTables once each. stepped reads a frequency, a gain from
 * the peak or notch table and a Q blended within a pair of Q entries. continuousBandThree and
 * shelfContinuous interpolate between neighbouring entries on a position grid, and shelfStepped
 * reads the shelf and air tables at one index. Indices taken from settings are clamped with entry
 * or jlimit, so out-of-range settings land on the first or last entry.
 */
#include "CurveLookup.h"

#include "EqualiserTables.h"

namespace CurveLookup
{
namespace
{
// Takes each count from the array's template size, so the counts always match the tables they
// describe; the pointers stay valid because the Globals arrays are static.
template <size_t F, size_t G, size_t Q>
BandTables tablesOf (const std::array<float, F>& f, const std::array<float, G>& peak, const std::array<float, G>& notch,
                     const std::array<float, Q>& qPeak, const std::array<float, Q>& qNotch)
{
    return { f.data(), (int) F, peak.data(), notch.data(), (int) G, qPeak.data(), qNotch.data(), (int) Q };
}

// An index into a table, kept inside it whatever the setting holds.
int entry (float index, int count) { return juce::jlimit (0, count - 1, (int) index); }

// Clamps to 0..1 and raises to 5.6, so small and middle steps barely move the Q: 0.5 gives about
// 0.021 and 1 gives 1.
float shapeWeight (float base)
{
    return std::pow (juce::jlimit (0.0f, 1.0f, base), 5.6f);
}

// The Q tables hold pairs: for qRange r the pair is entries 2r and 2r + 1 (truncated), and m
// slides from the first toward the second. For example, qRange 1 and m 0 give qPeak[2] = 0.85 plus
// qOffset.
float qFrom (const float* pair, int count, float qRange, float m, float qOffset)
{
    const float first = pair[entry (2.0f * qRange, count)];
    const float second = pair[entry (2.0f * qRange + 1.0f, count)];
    return first + (second - first) * m + qOffset;
}

// A straight line through table[o] at position `from` and table[u] at `to`. Position is not
// clamped, so a position outside from..to extends the line beyond the two entries.
float interpolate (const float* table, int o, int u, float position, float from, float to)
{
    return table[o] + (position - from) * (table[u] - table[o]) / (to - from);
}
} // namespace

float decibelsToGain (float decibels)
{
    // 6 dB gives about 1.995 and -6 dB about 0.501. At or below -100 dB the result is exactly 0
    // rather than a tiny gain.
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}

int roundHalfAway (float value)
{
    // std::round already rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return (int) std::round (value);
}

// Built on the first call as a function-local static and returned by reference afterwards.
const BandTables& lowBand()
{
    static const BandTables t = tablesOf (Globals::lowBandFreqPoints, Globals::lowBandPeakGainPoints, Globals::lowBandNotchGainPoints,
                                          Globals::lowBandQPeakPoints, Globals::lowBandQNotchPoints);
    return t;
}

const BandTables& midBand()
{
    static const BandTables t = tablesOf (Globals::midBandFreqPoints, Globals::midBandPeakGainPoints, Globals::midBandNotchGainPoints,
                                          Globals::midBandQPeakPoints, Globals::midBandQNotchPoints);
    return t;
}

const BandTables& highBand()
{
    static const BandTables t = tablesOf (Globals::highBandFreqPoints, Globals::highBandPeakGainPoints, Globals::highBandNotchGainPoints,
                                          Globals::highBandQPeakPoints, Globals::highBandQNotchPoints);
    return t;
}

BandPoint stepped (const BandTables& t, float frequencyStep, float frequencyOffsetHz, float gainStep,
                   float gainOffsetDb, float qRange, float qOffset, bool zeroIsBoost)
{
    BandPoint p;
    // The frequency step is truncated to a table index. The offset is added in Hz after the
    // lookup, so it is not clamped.
    p.frequency = t.frequencies[entry (frequencyStep, t.frequencyCount)] + frequencyOffsetHz;
    p.boost = zeroIsBoost ? gainStep >= 0.0f : gainStep > 0.0f;

    const int last = t.gainCount - 1;
    // The weight uses the step's size on a 0..last scale. For example, gain step -6 with 13 gain
    // entries gives 6 / 12 = 0.5, and a weight of about 0.021.
    const float m = shapeWeight (std::abs (gainStep) / (float) last);

    if (p.boost)
    {
        p.gainDb = t.peakGains[entry (gainStep, t.gainCount)] + gainOffsetDb;
        p.q = qFrom (t.qPeak, t.qCount, qRange, m, qOffset);
    }
    else
    {
        // A cut reads the notch table at the step's magnitude: step -3 reads notchGains[3].
        p.gainDb = t.notchGains[entry (-gainStep, t.gainCount)] + gainOffsetDb;
        p.q = qFrom (t.qNotch, t.qCount, qRange, m, qOffset);
        // Maps the cut depth onto 1.0 to about 1.2. A gain at notchGains[0] (0 dB) gives 1.0, and
        // the deepest entry gives 1.2. A gain offset can push the value outside that span.
        p.partnerGain = 1.0f + 0.20000005f * (p.gainDb - t.notchGains[0]) / (t.notchGains[last] - t.notchGains[0]);
    }
    p.gain = decibelsToGain (p.gainDb);
    return p;
}

BandPoint continuousBandThree (const juce::String& moduleName, float position, float frequencyStep,
                               float frequencyOffsetHz, float gainOffsetDb, float qRange, float qOffset)
{
    const auto& t = highBand();

    // Any module name other than the two below keeps o at 11 whatever the position. The gain then
    // follows the line through entries 11 and 12 (positions 91.67 to 100), extended to the whole
    // range.
    int o = 11;
    float w = 8.333333f;
    if (moduleName == "haldenModuleMid")
    {
        o = roundHalfAway (position / 33.3333f);
        w = 25.0f;
    }
    else if (moduleName == "haldenModuleSide")
    {
        // Side grid: position 55 gives o = round (5.5) = 6. The gain is then read between entries
        // 6 and 7 at 54.55 and 63.64, which is 3.14067 + 0.05 × 1.01632 ≈ 3.192 dB.
        o = roundHalfAway (position / 10.0f);
        w = 9.090909f;
    }
    // At most gainCount - 2 (11), so o + 1 still indexes the last entry.
    o = juce::jlimit (0, t.gainCount - 2, o);

    BandPoint p;
    p.frequency = t.frequencies[entry (frequencyStep, t.frequencyCount)] + frequencyOffsetHz;
    p.gainDb = interpolate (t.peakGains, o, o + 1, position, (float) o * w, (float) (o + 1) * w) + gainOffsetDb;
    p.gain = decibelsToGain (p.gainDb);
    // The Q weight comes from the grid cell o, not the exact position, so Q changes only when o
    // changes.
    p.q = qFrom (t.qPeak, t.qCount, qRange, shapeWeight ((float) o / 12.0f), qOffset);
    return p;
}

ShelfPoint shelfStepped (bool higherMode, float position, float frequencyOffsetHz, float gainOffsetDb, float d)
{
    // Higher and Lower mode read separate sets of tables.
    const auto& shelfF = higherMode ? Globals::highShelfHigherFreqPoints : Globals::highShelfLowerFreqPoints;
    const auto& shelfG = higherMode ? Globals::highShelfHigherGainPoints : Globals::highShelfLowerGainPoints;
    const auto& airF = higherMode ? Globals::AirHigherFreqPoints : Globals::AirLowerFreqPoints;
    const auto& airG = higherMode ? Globals::AirHigherGainPoints : Globals::AirLowerGainPoints;

    const int i = entry (position, (int) shelfF.size());
    ShelfPoint s;
    s.shelfFrequency = (shelfF[(size_t) i] + frequencyOffsetHz) * d;
    // The gain offset counts twice in dB, so +1 dB adds 2 dB. The scale d multiplies the linear
    // gain as well as the frequencies.
    s.shelfGain = d * decibelsToGain (shelfG[(size_t) i] + 2.0f * gainOffsetDb);
    s.airFrequency = (airF[(size_t) i] + frequencyOffsetHz) * d;
    s.airGain = d * decibelsToGain (airG[(size_t) i] + 2.0f * gainOffsetDb);
    return s;
}

// Only Higher mode has a continuous grid. In Lower mode s is left untouched and the caller must
// keep its previous targets.
bool shelfContinuous (bool higherMode, float position, float frequencyOffsetHz, float gainOffsetDb, float d, ShelfPoint& s)
{
    if (! higherMode)
        return false;

    const int count = (int) Globals::highShelfHigherFreqPoints.size();
    // Position 50 gives o = 5 and u = 6 on a 9.09 grid (45.45 to 54.54). The shelf frequency is
    // then 3310 + 0.5 × (3130 - 3310) = 3220 Hz before the offset and d.
    const int o = juce::jlimit (0, count - 2, roundHalfAway (position / 10.0f));
    const int u = o + 1;
    const float w = 9.09f * (float) o, W = 9.09f * (float) u;

    s.shelfFrequency = (interpolate (Globals::highShelfHigherFreqPoints.data(), o, u, position, w, W) + frequencyOffsetHz) * d;
    s.shelfGain = d * decibelsToGain (interpolate (Globals::highShelfHigherGainPoints.data(), o, u, position, w, W) + 2.0f * gainOffsetDb);
    s.airFrequency = (interpolate (Globals::AirHigherFreqPoints.data(), o, u, position, w, W) + frequencyOffsetHz) * d;
    s.airGain = d * decibelsToGain (interpolate (Globals::AirHigherGainPoints.data(), o, u, position, w, W) + 2.0f * gainOffsetDb);
    return true;
}
} // namespace CurveLookup
