/*
 * Runs one equaliser module on a double-precision block. The signal is trimmed in, copied to work
 * and dry, passed through the low bump and each enabled band, then the two high-shelf sections and
 * the soul saturators with the O2 difference. Mid/side modes then recombine work with dry before
 * the block is trimmed back out. Parameter changes arrive in parameterChanged and are stored in
 * atomics, then checkBand or checkTheStateOfHighshelf turns them into filter targets. runDrift
 * perturbs those targets on millisecond timers, so drift takes effect from the next block.
 */
#include "HaldenModule.h"

#include "CurveLookup.h"
#include "EqualiserTables.h"
#include "dsp/AudioBufferUtils.h"

namespace
{
// Base values of the low bump. runDrift scales all three by one shared factor.
constexpr float lowBumpQ = 0.931236f;
constexpr float lowBumpGain = 1.023293f;

struct FixedBump
{
    float frequency, q, gain;
};

// The small always-on bump in front of each band.
const FixedBump fixedBumps[3] = {
    { Globals::lowBandFreqPoints[0], 0.51f, 1.0080916f },
    { Globals::midBandFreqPoints[10], 0.525f, 1.0104156f },
    { Globals::highBandFreqPoints[11], 0.75f, 1.0046158f },
};

// 0 is low, 1 is mid, and any other value is high.
const CurveLookup::BandTables& tablesFor (int band)
{
    return band == 0 ? CurveLookup::lowBand() : band == 1 ? CurveLookup::midBand() : CurveLookup::highBand();
}

using AudioBufferUtils::multiply;

// Keeps the storage of a working buffer at the prepared size, so later copies never allocate.
void reserve (juce::AudioBuffer<double>& buffer, int channels, int samples)
{
    buffer.setSize (channels, samples, false, true, false);
}
} // namespace

HaldenModule::HaldenModule (juce::String moduleName, juce::dsp::ProcessSpec moduleSpec)
    : name (std::move (moduleName)), spec (moduleSpec), oversamplingPower (oversamplingPowerFor (moduleSpec.sampleRate)),
      lowBump (std::make_unique<MIIR2> (MIIR2::peak))
{
    // Band three starts at frequency step 4. The others keep their default step.
    bands[2].frequencyStep = 4.0f;
    // Seeding the timers with the current time makes the first drift wait a full interval.
    lastDriftMs.fill (drift->millisecondCounter());
    for (auto& b : bandFilters)
    {
        b.fixed = std::make_unique<MIIR2> (MIIR2::peak);
        b.main = std::make_unique<MIIR2> (MIIR2::peak);
        b.partner = std::make_unique<MIIR2> (MIIR2::peak);
    }

    for (auto* f : { &shelfFilter, &airFilter })
        f->setResonance (1.0 / std::sqrt (2.0));

    soulClip.setCascadeMode (Ossel::clipCascade);
    soulStage.setCascadeMode (Ossel::stageCascade);
    o2DriveClip.setCascadeMode (Ossel::clipCascade);
    o2DriveStage.setCascadeMode (Ossel::stageCascade);
    o2RefClip.setCascadeMode (Ossel::clipCascade);
    o2RefStage.setCascadeMode (Ossel::stageCascade);
}

int HaldenModule::oversamplingPowerFor (double sampleRate) noexcept
{
    // 44.1 or 48 kHz gives 8, 88.2 or 96 kHz gives 4, and any other rate (for example 64 or 192
    // kHz) gives 2.
    if (sampleRate <= 48000.0)
        return 8;
    if (sampleRate >= 88200.0 && sampleRate <= 96000.0)
        return 4;
    return 2;
}

void HaldenModule::prepareToPlay (juce::dsp::ProcessSpec newSpec)
{
    spec = newSpec;
    rateHolder.setSampleRate (spec.sampleRate);

    shelfFilter.prepare (spec);
    airFilter.prepare (spec);

    // The filters' ramps advance by the factor last determined, so they finish within a block.
    lowBump->prepare (spec, oversamplingPower);
    for (auto& b : bandFilters)
    {
        b.fixed->prepare (spec, oversamplingPower);
        b.main->prepare (spec, oversamplingPower);
        b.partner->prepare (spec, oversamplingPower);
    }
    // The value computed here is used by the filters only at the next prepareToPlay.
    oversamplingPower = oversamplingPowerFor (spec.sampleRate);

    // The low bump starts without drift. -1 makes the right channel follow the left.
    lowBump->setFilterFreq (lowBumpFrequency.load(), -1.0f);
    lowBump->setQGain (lowBumpGain, -1.0f);
    lowBump->setQValue (lowBumpQ, -1.0f);

    for (auto* o : { &soulClip, &soulStage, &o2DriveClip, &o2DriveStage, &o2RefClip, &o2RefStage })
        o->prepare (spec.sampleRate);

    // At least two channels, so the mid/side step can read channel 1 even when the spec is mono.
    const int channels = juce::jmax (2, (int) spec.numChannels);
    const int samples = (int) spec.maximumBlockSize;
    for (auto* b : { &work, &dry, &shelfCopy, &airCopy, &msA, &msB, &msOut, &o2DriveBuffer, &o2RefBuffer })
        reserve (*b, channels, samples);
}

void HaldenModule::forgetSignal() noexcept
{
    for (auto* o : { &soulClip, &soulStage, &o2DriveClip, &o2DriveStage, &o2RefClip, &o2RefStage })
        o->forgetSignal();
}

void HaldenModule::parameterChanged (int index, float value)
{
    if (index >= 33 && index <= 39)
    {
        auto& b = bands[2];
        std::atomic<float>* fields[] = { &b.enabled, &b.qRange, &b.qOffset, &b.frequencyStep,
                                         &b.frequencyOffsetHz, &b.gainStep, &b.gainOffsetDb };
        // Indices 33 to 39 map in order onto this list: 38 sets gainStep and 33 sets enabled. Band
        // three is recomputed at once, without drift.
        fields[index - 33]->exchange (value);
        checkTheStateOfBandThree (0.0f, -1.0f);
        return;
    }

    if (index >= 40 && index <= 44)
    {
        std::atomic<float>* fields[] = { &shelfEnabled, &shelfHigherMode, &shelfPosition, &shelfFrequencyOffsetHz, &shelfGainOffsetDb };
        fields[index - 40]->exchange (value);
        // Indices 40 to 44 go to the shelf in the same way, and the shelf is recomputed without
        // drift.
        checkTheStateOfHighshelf (0.0f, 0.0f);
        return;
    }

    switch (index)
    {
        case 45: soulEnabled.exchange (value); break; // the module's own oversampling stays off
        // The O2 volumes copy the soul volumes, so they must be updated after them.
        case 46: soulAmount.exchange (value); updateSoulVolumes(); updateO2Volumes(); break;
        case 48: o2Amount.exchange (value); updateO2Volumes(); break;
        case 50: o2Enabled.exchange (value); break;
        case 61: independentDrift.exchange (value); break;
        case 62: msMode.exchange (value); break;
        case 73: shelfInverted.exchange (value); break;
        default: break;
    }
}

void HaldenModule::updateSoulVolumes()
{
    const float amount = soulAmount.load() / 100.0f;
    // An amount of 0..100 maps to 0.0002..0.08 for the stage and 0.0002..0.06 for the clip. For
    // example, 50 gives 0.0401 and 0.0301.
    soulStage.setVolume (0.0798f * amount + 0.0002f);
    soulClip.setVolume (0.0598f * amount + 0.0002f);
}

void HaldenModule::updateO2Volumes()
{
    const float amount = o2Amount.load();
    // Adds 0.1342 × amount / 100 to a volume: amount 50 turns 0.03 into 0.0971. At amount 0 the
    // drive and reference volumes match, so their difference is zero.
    auto driven = [amount] (float v) { return v + ((v + 0.1342f) - v) * amount / 100.0f; };

    o2RefClip.setVolume (soulClip.getVolume());
    o2RefStage.setVolume (soulStage.getVolume());
    o2DriveClip.setVolume (driven (soulClip.getVolume()));
    o2DriveStage.setVolume (driven (soulStage.getVolume()));
}

//==================================================================================================
void HaldenModule::checkTheStateOfBandOne (float left, float right) { checkBand (0, left, right); }
void HaldenModule::checkTheStateOfBandTwo (float left, float right) { checkBand (1, left, right); }
void HaldenModule::checkTheStateOfBandThree (float left, float right) { checkBand (2, left, right); }

void HaldenModule::checkBand (int band, float left, float right)
{
    const float L = 1.0f + left;
    const float R = 1.0f + right;
    auto& settings = bands[(size_t) band];
    auto& filters = bandFilters[(size_t) band];

    // The fixed bump is rewritten with undrifted values on every call.
    const auto& bump = fixedBumps[band];
    filters.fixed->setQValue (bump.q, -1.0f);
    filters.fixed->setFilterFreq (bump.frequency, -1.0f);
    filters.fixed->setQGain (bump.gain, -1.0f);

    const float gainStep = settings.gainStep.load();
    // The continuous lookup is used only for band three's boosts. Cuts and the other bands use the
    // stepped tables, with a zero step read as a boost.
    const bool useContinuous = band == 2 && continuous.load() && gainStep >= 0.0f;
    const auto point = useContinuous
                           ? CurveLookup::continuousBandThree (name, gainStep, settings.frequencyStep.load(), settings.frequencyOffsetHz.load(),
                                                               settings.gainOffsetDb.load(), settings.qRange.load(), settings.qOffset.load())
                           : CurveLookup::stepped (tablesFor (band), settings.frequencyStep.load(), settings.frequencyOffsetHz.load(), gainStep,
                                                   settings.gainOffsetDb.load(), settings.qRange.load(), settings.qOffset.load(), true);

    filters.main->setFilterFreq (L * point.frequency, R * point.frequency);
    // The partner follows the frequency the main filter settled on, and takes twice its Q below.
    // Its gain changes only for cuts.
    filters.partner->setFilterFreq (filters.main->getFrequency (0), filters.main->getFrequency (1));

    filters.main->setQGain (L * point.gain, R * point.gain);
    if (! point.boost)
        filters.partner->setQGain (L * point.partnerGain, R * point.partnerGain);

    filters.main->setQValue (L * point.q, R * point.q);
    filters.partner->setQValue (2.0f * filters.main->getQ (0), 2.0f * filters.main->getQ (1));
}

void HaldenModule::checkTheStateOfHighshelf (float d, float)
{
    const bool higher = shelfHigherMode.load() != 0.0f;
    CurveLookup::ShelfPoint s;

    // In continuous Lower mode shelfContinuous returns false, and the previous shelf targets and
    // gains are kept.
    if (continuous.load())
    {
        if (! CurveLookup::shelfContinuous (higher, shelfPosition.load(), shelfFrequencyOffsetHz.load(), shelfGainOffsetDb.load(), 1.0f + d, s))
            return;
    }
    else
    {
        s = CurveLookup::shelfStepped (higher, shelfPosition.load(), shelfFrequencyOffsetHz.load(), shelfGainOffsetDb.load(), 1.0f + d);
    }

    // Kept below Nyquist whatever the rate, so the filter's pre-warping stays defined.
    const double ceiling = 0.49 * spec.sampleRate;
    shelfFilter.setCutoffFrequency (juce::jlimit (1.0, ceiling, (double) s.shelfFrequency));
    airFilter.setCutoffFrequency (juce::jlimit (1.0, ceiling, (double) s.airFrequency));
    // The gains are stored as targets. applyShelfSection ramps toward them during the next
    // processed block.
    shelfGain = s.shelfGain;
    airGain = s.airGain;
}

//==================================================================================================
float HaldenModule::driftDraw() noexcept
{
    // Centres a draw on 5000 and scales by 1/500000: a draw of 0 gives -0.01, 5000 gives 0, and
    // 7500 gives 0.005.
    return (float) (drift->nextInt (10000) - 5000) * 2.0f / 10000.0f / 100.0f;
}

// A timer restarts only when it fires, so a longer redrawn interval can delay it.
bool HaldenModule::timerFires (size_t timer, float intervalMs) noexcept
{
    const auto now = drift->millisecondCounter();
    if ((float) (now - lastDriftMs[timer]) < intervalMs)
        return false;
    lastDriftMs[timer] = now;
    return true;
}

void HaldenModule::runDrift()
{
    const float mode = msMode.load();
    // Separate left/right drift only in stereo mode (msMode 0) with independent drift on.
    // Otherwise right offsets are -1 and the right channel follows the left.
    const bool split = independentDrift.load() != 0.0f && mode == 0.0f;

    // The shelf drifts only in split mode. Each driftDraw advances the source, so the order of
    // these calls fixes which draw feeds which timer.
    if (split && timerFires (shelfTimer, 842.75f * (1.0f + 5.0f * driftDraw())))
        checkTheStateOfHighshelf (0.5f * driftDraw(), 0.0f);

    if (timerFires (lowBumpTimer, 30.0f * (1.0f + 0.15f * driftDraw())))
    {
        // One factor F scales the bump's frequency, gain and Q together. In mid/side modes F stays
        // within 1 ± 0.0003 instead of 1 ± 0.0015.
        const float k = mode != 0.0f ? 0.03f : 0.15f;
        const float F = 1.0f + k * driftDraw();
        lowBump->setFilterFreq (lowBumpFrequency.load() * F, -1.0f);
        lowBump->setQGain (lowBumpGain * F, -1.0f);
        lowBump->setQValue (lowBumpQ * F, -1.0f);
    }

    if (timerFires (bandOneTimer, 30.0f * (1.0f + 0.0927f * driftDraw())))
    {
        const float left = 0.0927f * driftDraw();
        checkTheStateOfBandOne (left, split ? 0.0927f * driftDraw() : -1.0f);
    }

    if (timerFires (bandTwoTimer, 30.0f * (1.0f + 0.15f * driftDraw())))
    {
        const float left = 0.15f * driftDraw();
        checkTheStateOfBandTwo (left, split ? 0.15f * driftDraw() : -1.0f);
    }

    if (timerFires (bandThreeTimer, 30.0f * (1.0f + 0.15f * driftDraw())))
    {
        if (split)
        {
            const float left = 0.1f * driftDraw();
            checkTheStateOfBandThree (left, 0.1f * driftDraw());
        }
        else
        {
            checkTheStateOfBandThree (0.15f * driftDraw(), -1.0f);
        }
    }
}

//==================================================================================================
void HaldenModule::applyShelfSection (juce::AudioBuffer<double>& copy, TptHighpass& filter,
                                      float target, float& previous)
{
    // Each section filters a copy of the current work buffer. The air section therefore sees the
    // output of the shelf section already added in.
    AudioBufferUtils::copyInto (work, copy);

    filter.process (juce::dsp::AudioBlock<double> (copy));

    const int n = copy.getNumSamples();
    const double start = previous;
    // The gain ramps linearly across the block from the previous target. For example, n = 4 from 0
    // to 1 gives 0, 0.25, 0.5 and 0.75, and the next block starts at 1.
    const double increment = ((double) target - start) / (double) (float) n;
    const double sign = shelfInverted.load() != 0.0f ? -1.0 : 1.0;
    for (int c = 0; c < copy.getNumChannels(); ++c)
    {
        auto* x = copy.getWritePointer (c);
        for (int k = 0; k < n; ++k)
            x[k] *= sign * (start + (double) k * increment);
    }
    previous = target;

    // When work is flagged as cleared, the section result replaces it instead of being added.
    if (work.hasBeenCleared())
    {
        AudioBufferUtils::copyInto (copy, work);
        return;
    }
    for (int c = 0; c < work.getNumChannels(); ++c)
        work.addFrom (c, 0, copy, c, 0, n);
}

void HaldenModule::addO2Difference (juce::AudioBuffer<double>& x)
{
    // The drive and reference copies run the same saturator chain with different volumes. Only
    // their difference reaches the output.
    AudioBufferUtils::copyInto (x, o2DriveBuffer);
    AudioBufferUtils::copyInto (x, o2RefBuffer);

    // Each saturator runs over the whole block in turn: the same as sample by sample, because
    // none depends on another's state.
    const int channels = juce::jmin (2, x.getNumChannels());
    const int n = x.getNumSamples();
    auto* const* driven = o2DriveBuffer.getArrayOfWritePointers();
    auto* const* reference = o2RefBuffer.getArrayOfWritePointers();
    o2DriveClip.renderChannels (driven, channels, n);
    o2RefClip.renderChannels (reference, channels, n);
    Ossel::renderTwo (o2DriveStage, driven, o2RefStage, reference, channels, n);

    const double differenceGain = o2DifferenceGain.load();
    // Channels past the first two are not saturated, so their drive and reference copies stay
    // equal and add nothing.
    for (int c = 0; c < x.getNumChannels(); ++c)
    {
        auto* out = x.getWritePointer (c);
        const auto* drive = o2DriveBuffer.getReadPointer (c);
        const auto* ref = o2RefBuffer.getReadPointer (c);
        for (int i = 0; i < n; ++i)
            out[i] += (drive[i] - ref[i]) * differenceGain;
    }
}

void HaldenModule::processBlockInDouble (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    if (n < 1)
        return;

    // 1-2. Trim in, then the working copies.
    const float trim = trimDb.load();
    // A trim of 6 dB multiplies by about 1.995 on the way in and 0.501 on the way out. A trim at
    // or below -100 dB silences the input.
    multiply (buffer, trim > -100.0f ? (double) std::pow (10.0f, trim / 20.0f) : 0.0);
    AudioBufferUtils::copyInto (buffer, work);
    AudioBufferUtils::copyInto (buffer, dry);

    // 3-4. Low bump and the three bands.
    std::array<MIIR2*, 1 + 3 * std::tuple_size_v<decltype (bandFilters)>> chain {};
    size_t length = 0;
    chain[length++] = lowBump.get();
    for (size_t b = 0; b < bandFilters.size(); ++b)
    {
        if (bands[b].enabled.load() == 0.0f)
            continue;
        chain[length++] = bandFilters[b].fixed.get();
        chain[length++] = bandFilters[b].main.get();
        if (bands[b].gainStep.load() < 0.0f)
            chain[length++] = bandFilters[b].partner.get();
    }
    // The low bump always runs, even when every band is disabled.
    MIIR2::processChain (chain.data(), length, work);

    // 5. High shelf: y = x + g1 HP1(x), then z = y + g2 HP2(y).
    if (shelfEnabled.load() != 0.0f)
    {
        applyShelfSection (shelfCopy, shelfFilter, shelfGain, previousShelfGain);
        applyShelfSection (airCopy, airFilter, airGain, previousAirGain);
    }

    // 6. Soul, then the O2 difference inside it.
    if (soulEnabled.load() != 0.0f)
    {
        const int channels = juce::jmin (2, work.getNumChannels());
        auto* const* x = work.getArrayOfWritePointers();
        soulClip.renderChannels (x, channels, n);
        soulStage.renderChannels (x, channels, n);
        if (o2Enabled.load() != 0.0f)
            addO2Difference (work);
    }

    // 7. Drift: applies from the next block.
    if (driftEnabled)
        runDrift();

    // 8. Mid/side: the mid module returns processed mid with untouched side, the side module the
    //    processed side with untouched mid.
    const float mode = msMode.load();
    // Mode 1 takes mid from the processed signal and side from dry. Mode 2 takes them the other
    // way round. The output is L = mid + side and R = mid - side, so with nothing processed L = 1,
    // R = 0 gives mid 0.5, side 0.5 and back L = 1, R = 0.
    if (work.getNumChannels() >= 2 && (mode == 1.0f || mode == 2.0f))
    {
        auto& midSource = mode == 1.0f ? work : dry;
        auto& sideSource = mode == 1.0f ? dry : work;
        AudioBufferUtils::copyInto (midSource, msA);
        AudioBufferUtils::copyInto (sideSource, msB);
        for (int i = 0; i < n; ++i)
        {
            // The mid value is rounded through single precision before use, and the side value is
            // not.
            const double mid = (double) (float) ((msA.getSample (0, i) + msA.getSample (1, i)) * 0.5);
            const double side = (msB.getSample (0, i) - msB.getSample (1, i)) * 0.5;
            msA.setSample (0, i, mid);
            msA.setSample (1, i, mid);
            msB.setSample (0, i, side);
            msB.setSample (1, i, side);
        }
        // Copying work first carries any channels beyond the first two through unchanged.
        AudioBufferUtils::copyInto (work, msOut);
        for (int i = 0; i < n; ++i)
        {
            msOut.setSample (0, i, msA.getSample (0, i) + msB.getSample (0, i));
            msOut.setSample (1, i, msA.getSample (1, i) - msB.getSample (1, i));
        }
        AudioBufferUtils::copyInto (msOut, work);
    }

    // 9-10. Back into the host's buffer, trim out.
    AudioBufferUtils::copyInto (work, buffer);
    // Undoes the input trim with the opposite sign. A trim at or above 100 dB zeroes the output.
    multiply (buffer, trim < 100.0f ? (double) std::pow (10.0f, -trim / 20.0f) : 0.0);
}
