// The tone stages' settings: how each stage follows its parameters, and the drift's small steps.

#include "ToneStages.h"

namespace
{
// The soul stage's constants per state of the MOD switch.
struct SoulShape
{
    // Both indices point into soulVolumes: modOn uses 0 and 1, modOff uses 2 and 3.
    int stageBVolume, stageAVolume; // indices into soulVolumes
    float slopeA, offsetA, trimSlope, trimOffset, trimAtZero;
};
constexpr SoulShape modOn { 0, 1, -0.01f, 0.01f, 1.6f, 0.1f, -1.7f };
constexpr SoulShape modOff { 2, 3, -0.2f, 0.2f, 2.5f, 1.8f, -4.3f };
} // namespace

// x is the drive in dB. Above 0 dB both soul stages take their soulVolumes values and the trim is
// trimAtZero; at or below 0 dB they scale with t. The constants make the branches meet at t = 1.
// With modOff, for example, stage A gets stageAAtZero - 0.2 + 0.2 and the trim is -(2.5 + 1.8) =
// -4.3 dB, which equals trimAtZero.
void ToneStages::updateFixedDGSoul (float x)
{
    const auto& shape = mirror (ParamIndex::mod) != 0.0f ? modOn : modOff;
    const float stageBAtZero = soulVolumes[(size_t) shape.stageBVolume];
    const float stageAAtZero = soulVolumes[(size_t) shape.stageAVolume];

    if (x > 0.0f)
    {
        soulStageB->setVolume (stageBAtZero);
        soulStageA->setVolume (stageAAtZero);
        soulTrimDb = shape.trimAtZero;
    }
    else
    {
        // From the bottom of the drive range (t = 0) up to 0 dB (t = 1).
        const float lo = gainInMinDb;
        // t is 0 at gainInMinDb and 1 at 0 dB, so gainInMinDb must be below zero.
        const float t = (x - lo) / (0.0f - lo);
        soulStageB->setVolume (t * stageBAtZero);
        soulStageA->setVolume (t * (stageAAtZero + shape.slopeA) + shape.offsetA);
        soulTrimDb = -(t * shape.trimSlope + shape.trimOffset);
    }

    // O2 copies the soul stages' volumes, so it has to be recomputed after they are set.
    updateO2 (mirror (ParamIndex::o2));
}

void ToneStages::updateKerrowMainSat (float a)
{
    satStageA->setVolume (juce::jmin (a, 1.0f));
    satStageB->setVolume (a > 1.0f ? a - 1.0f : 0.0f);
}

// The clean stages copy the soul volumes exactly. The drive stages add 0.22 * e / 100, where e = v
// / 2, so v = 100 adds 0.11.
void ToneStages::updateO2 (float v)
{
    const float e = v * 50.0f / 100.0f;
    const float a = soulStageA->getVolume();
    const float b = soulStageB->getVolume();

    o2CleanStageA->setVolume (a);
    o2CleanStageB->setVolume (b);
    o2OutputGain = 1.0f;
    o2DriveStageA->setVolume (a + ((a + 0.22f) - a) * e / 100.0f);
    o2DriveStageB->setVolume (b + ((b + 0.22f) - b) * e / 100.0f);
}

// Each field is applied with checkTheState before the next one is written. The Q range and the
// gain step are both zeroed.
void ToneStages::setBandFilterOffsets (HaldenBandFilter& filter, float frequencyHz, float gainOffsetDb)
{
    filter.frequencyHz = frequencyHz;
    filter.checkTheState (0.0f, -1.0f);
    filter.qRange = 0.0f;
    filter.checkTheState (0.0f, -1.0f);
    filter.gainStep = 0.0f;
    filter.checkTheState (0.0f, -1.0f);
    filter.gainOffsetDb = gainOffsetDb;
    filter.checkTheState (0.0f, -1.0f);
}

void ToneStages::updateOomph (float r)
{
    const float f = mirror (ParamIndex::oomph);
    const float a = mirror (ParamIndex::oomphAttn);

    // -a / 20 dB: 0 to -5 dB.
    setBandFilterOffsets (*oomphAttnFilter, f / 1.618f, -5.0f - (5.0f * a / 100.0f - 5.0f));

    // The Q gain rises linearly with f: 1.014 at f = 10 and 1.7 at f = 45.
    const float g = (f - 10.0f) * 0.686f / 35.0f + 1.014f;
    oomphFilter->setFilterFreq (f * (1.0f + r), 0.0f);
    oomphFilter->setQGain (g * (1.0f + r), 0.0f);

    oomphShapeFilter->frequencyHz = oomphFilter->isBypassed() ? 16.18f : 1.618f * f;
    oomphShapeFilter->checkTheState (0.0f, -1.0f);
}

void ToneStages::updatePoomph (float rL, float rR)
{
    const float p = mirror (ParamIndex::poomph);
    const float b = mirror (ParamIndex::poomphAttn);

    // The same slope as oomph, shifted: 1.014 at p = 45 and 1.7 at p = 82.
    const float h = (p - 45.0f) * 0.686f / 37.0f + 1.014f;
    poomphFilter->setFilterFreq (p * (1.0f + rL), p * (1.0f + rR));
    poomphFilter->setQGain (h * (1.0f + rL), h * (1.0f + rR));

    poomphShapeFilter->frequencyHz = p / 1.618f;
    poomphShapeFilter->checkTheState (0.0f, -1.0f);

    auto& attn = *poomphAttnFilter;
    attn.frequencyHz = p / 1.618f;
    attn.checkTheState (0.0f, -1.0f);
    attn.gainStep = 0.0f;
    attn.checkTheState (0.0f, -1.0f);
    attn.qRange = 0.0f;
    attn.checkTheState (0.0f, -1.0f);
    attn.gainOffsetDb = -5.0f - (5.0f * b / 100.0f - 5.0f);
    attn.checkTheState (0.0f, -1.0f);
}

void ToneStages::updateSweet()
{
    const double s = (double) mirror (ParamIndex::sweet);
    const float u = mirror (ParamIndex::sweetFine);

    // s from 0 to 100 is clamped to a fraction, raised to the power 1.618, then mapped onto 4.7 to
    // 100. For example, s = 50 gives 0.326, so c is about 35.8.
    const double q = std::pow (juce::jlimit (0.0, 1.0, s / 100.0), 1.618);
    const float c = (float) (q * 100.0) * 95.3f / 100.0f + 4.7f; // continuous position, 4.7 to 100
    const float k = c / 100.0f;

    auto bandThree = [] (HaldenModule& m, float gainStep, float o2Amount, float soulAmount, float offsetDb)
    {
        m.bands[2].gainStep.exchange (gainStep);
        m.checkTheStateOfBandThree (0.0f, -1.0f);
        m.parameterChanged (48, o2Amount);
        m.parameterChanged (46, soulAmount);
        m.bands[2].gainOffsetDb.exchange (offsetDb);
        m.checkTheStateOfBandThree (0.0f, -1.0f);
    };
    // Mid and side share gain step c and fine offset u. The side takes 100 * k for both amounts,
    // where the mid takes 25 * k and 19.9 * k.
    bandThree (*sweetMid, c, 25.0f * k, 19.9f * k, u);
    bandThree (*sweetSide, c, 100.0f * k, 100.0f * k, u);

    sweetStereo->shelfPosition.exchange (c);
    sweetStereo->checkTheStateOfHighshelf (0.0f, 0.0f);
}

void ToneStages::driftStep (DriftSource& drift, bool dualMono)
{
    // Each draw divides by 10000 and again by 100, so 5000 gives 0.005. With d = 0.15, that moves
    // the drift filter by a factor of 1.00075.
    auto draw = [&drift] { return (double) drift.nextInt (10000) / 10000.0 / 100.0; };
    // Dual mono uses the smaller depth only for the drift filter and oomph; poomph always uses
    // 0.15.
    const double d = dualMono ? 0.0927 : 0.15;

    const float f = 1.0f + (float) (d * draw());
    driftFilter->setFilterFreq (7.83f * f, -1.0f);
    driftFilter->setQGain (1.023293f * f, -1.0f);
    driftFilter->setQValue (0.931236f * f, -1.0f);

    updateOomph ((float) (d * draw()));

    if (dualMono)
    {
        // The left draw goes into its own variable first, because C++ leaves the order of
        // evaluating function arguments unspecified.
        const auto left = (float) (0.15 * draw());
        updatePoomph (left, (float) (0.15 * draw()));
    }
    else
    {
        updatePoomph ((float) (0.15 * draw()), -1.0f);
    }
}
