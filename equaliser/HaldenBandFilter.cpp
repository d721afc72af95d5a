/*
 * Runs one stand-alone band as three peak filters in series. checkTheState sets a fixed bump,
 * takes the band's gain and Q from the low-band tables with a zero step read as a cut, and sets a
 * partner filter that follows the main filter's frequency and Q. process occasionally redraws
 * small drift offsets, recomputes the filter targets, and then runs the chain, with the partner
 * included only for negative gain steps.
 */
#include "HaldenBandFilter.h"

#include "CurveLookup.h"
#include "EqualiserTables.h"

namespace
{
// The same Q and gain as the low band's fixed bump in the module's fixedBumps table.
constexpr float fixedQ = 0.51f;
constexpr float fixedGain = 1.0080916f;
} // namespace

HaldenBandFilter::HaldenBandFilter()
    : mainFilter (std::make_unique<MIIR2> (MIIR2::peak)),
      partnerFilter (std::make_unique<MIIR2> (MIIR2::peak)),
      fixedFilter (std::make_unique<MIIR2> (MIIR2::peak))
{
}

void HaldenBandFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    fixedFilter->prepare (spec, 0);
    mainFilter->prepare (spec, 0);
    partnerFilter->prepare (spec, 0);
}

void HaldenBandFilter::checkTheState (float left, float right)
{
    const float L = 1.0f + left;
    const float R = 1.0f + right;

    // The fixed bump is rewritten on every call with no drift offsets.
    fixedFilter->setQValue (fixedQ, -1.0f);
    fixedFilter->setFilterFreq (Globals::lowBandFreqPoints[0], -1.0f);
    fixedFilter->setQGain (fixedGain, -1.0f);

    // Frequency step 0 is passed because the frequency comes from frequencyHz below. Only the
    // gain, Q and cut/boost choice are taken from the tables.
    const auto point = CurveLookup::stepped (CurveLookup::lowBand(), 0.0f, 0.0f, gainStep, gainOffsetDb, qRange, qOffset, false);
    isBoost = point.boost;

    const float c = frequencyHz + frequencyOffsetHz;
    mainFilter->setFilterFreq (L * c, R * c);
    // Read back from the main filter after it is set, so the partner copies whatever per-channel
    // frequency the main filter settled on.
    partnerFilter->setFilterFreq (mainFilter->getFrequency (0), mainFilter->getFrequency (1));

    mainFilter->setQGain (L * point.gain, R * point.gain);
    // On a boost the partner gain keeps its last cut value. The partner is not in the chain then.
    if (! isBoost)
        partnerFilter->setQGain (L * point.partnerGain, R * point.partnerGain);

    mainFilter->setQValue (L * point.q, R * point.q);
    // The partner is always twice as narrow as the main filter in Q.
    partnerFilter->setQValue (2.0f * mainFilter->getQ (0), 2.0f * mainFilter->getQ (1));
}

void HaldenBandFilter::process (juce::AudioBuffer<double>& buffer)
{
    if (driftEnabled)
    {
        const auto now = drift->millisecondCounter();
        const float r = (float) drift->nextInt (10000);
        // Waits between 30 and about 30.03 ms. The interval is redrawn on each block, not only
        // when the timer fires.
        const float interval = (r / 10000.0f / 100.0f * 0.0927f + 1.0f) * 30.0f;
        if ((float) (now - lastDriftMs) >= interval)
        {
            const float left = ((float) drift->nextInt (10000) / 10000.0f / 100.0f) * 0.0927f;
            // Without dual mono the right offset is -1, so the right channel follows the left.
            const float right = dualMono ? ((float) drift->nextInt (10000) / 10000.0f / 100.0f) * 0.0927f : -1.0f;
            checkTheState (left, right);
            lastDriftMs = drift->millisecondCounter();
        }
    }

    MIIR2* const chain[] = { fixedFilter.get(), mainFilter.get(), partnerFilter.get() };
    // Only a negative gain step adds the partner. A step of exactly 0 runs two filters.
    MIIR2::processChain (chain, gainStep < 0.0f ? 3 : 2, buffer);
}
