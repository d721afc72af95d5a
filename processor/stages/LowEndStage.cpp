/*
 * One class serves both Oomph and Poomph: the kind chooses the parameter indices at construction
 * and which drift function runs. The peak, shape and attenuation filters are set from the settings
 * last taken. Every update reapplies them with zero drift, and process runs the filters in that
 * order.
 */
#include "LowEndStage.h"

LowEndStage::LowEndStage (Kind k)
    : kind (k),
      switchIndex (k == oomph ? ParamIndex::oomphSwitch : ParamIndex::poomphSwitch),
      frequencyIndex (k == oomph ? ParamIndex::oomph : ParamIndex::poomph),
      attenuationIndex (k == oomph ? ParamIndex::oomphAttn : ParamIndex::poomphAttn)
{
}

void LowEndStage::setDriftSource (DriftSource* source) noexcept
{
    shape.setDriftSource (source);
    attenuation.setDriftSource (source);
}

void LowEndStage::prepareStage (const juce::dsp::ProcessSpec& spec)
{
    for (auto* f : { &shape, &attenuation })
    {
        f->prepare (spec);
        f->checkTheState (0.0f, -1.0f);
    }
    attenuation.driftEnabled = false;

    peak.prepare (spec, 0);
    peak.setQValue (0.55f, -1.0f);
}

void LowEndStage::updateStage (const StageSettings& newSettings)
{
    // The switch parameter sets the peak's bypass and the attenuation parameter sets whether
    // attenuation runs; drift(0, -1) then recomputes every filter from these settings.
    peak.setBypassed (! newSettings.on (switchIndex));
    attenuationOn = newSettings.on (attenuationIndex);
    drift (0.0f, -1.0f);
}

void LowEndStage::drift (float left, float right)
{
    // Before the first update there are no settings to read, so a drift call does nothing.
    if (settings() == nullptr)
        return;
    if (kind == oomph)
        setOomph (left);
    else
        setPoomph (left, right);
}

void LowEndStage::process (juce::AudioBuffer<double>& w)
{
    peak.process (w);
    // Only Poomph stops after a bypassed peak; Oomph still runs its shape filter.
    if (kind == poomph && peak.isBypassed())
        return;
    shape.process (w);
    if (! peak.isBypassed() && attenuationOn)
        attenuation.process (w);
}

// `gainStepFirst` only swaps which of gainStep and qRange is zeroed first: Oomph zeroes qRange
// first, Poomph gainStep first.
void LowEndStage::setAttenuation (HaldenBandFilter& filter, float frequencyHz, float gainOffsetDb, bool gainStepFirst)
{
    // Every write is followed by the filter's check, in the order the stage has always used.
    filter.frequencyHz = frequencyHz;
    filter.checkTheState (0.0f, -1.0f);
    (gainStepFirst ? filter.gainStep : filter.qRange) = 0.0f;
    filter.checkTheState (0.0f, -1.0f);
    (gainStepFirst ? filter.qRange : filter.gainStep) = 0.0f;
    filter.checkTheState (0.0f, -1.0f);
    filter.gainOffsetDb = gainOffsetDb;
    filter.checkTheState (0.0f, -1.0f);
}

void LowEndStage::setOomph (float r)
{
    const float f = (*settings())[frequencyIndex];
    const float a = (*settings())[attenuationIndex];

    // -a / 20 dB: 0 to -5 dB.
    setAttenuation (attenuation, f / 1.618f, -5.0f - (5.0f * a / 100.0f - 5.0f), false);

    // Q-gain rises linearly with frequency: f = 10 Hz gives 1.014 and f = 45 Hz gives 1.7.
    // Frequency and Q-gain are both scaled by 1 + r.
    const float g = (f - 10.0f) * 0.686f / 35.0f + 1.014f;
    peak.setFilterFreq (f * (1.0f + r), 0.0f);
    peak.setQGain (g * (1.0f + r), 0.0f);

    // A bypassed peak moves the shape filter to a fixed 16.18 Hz; otherwise it sits at 1.618 x f.
    shape.frequencyHz = peak.isBypassed() ? 16.18f : 1.618f * f;
    shape.checkTheState (0.0f, -1.0f);
}

void LowEndStage::setPoomph (float rL, float rR)
{
    const float p = (*settings())[frequencyIndex];
    const float b = (*settings())[attenuationIndex];

    // The same slope from a start of 45 Hz: p = 45 gives 1.014 and p = 82 gives 1.7. Left and
    // right drift separately.
    const float h = (p - 45.0f) * 0.686f / 37.0f + 1.014f;
    peak.setFilterFreq (p * (1.0f + rL), p * (1.0f + rR));
    peak.setQGain (h * (1.0f + rL), h * (1.0f + rR));

    shape.frequencyHz = p / 1.618f;
    shape.checkTheState (0.0f, -1.0f);

    // The gain offset works out to -b/20 dB, so b = 60 gives -3 dB. It uses the same frequency as
    // the shape filter.
    setAttenuation (attenuation, p / 1.618f, -5.0f - (5.0f * b / 100.0f - 5.0f), true);
}
