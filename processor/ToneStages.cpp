// The tone stages: construction, preparation and processing (their settings are in
// ToneStageSettings.cpp).

#include "ToneStages.h"

#include "dsp/AudioBufferUtils.h"
#include "equaliser/SweetConfiguration.h"

namespace
{
// Channel count each half-band oversampler is built with; the spec later given to
// prepareOversamplers never changes it.
constexpr int channelsAtConstruction = 2;

// Builds entry `index` of an oversampler array. Entry 1 gets one stage with explicit settings,
// added after construction; entries 0, 2 and 3 pass an exponent to the constructor instead.
std::unique_ptr<HalfBandOversampler> makeHalfBandOversampler (int index)
{
    const auto channels = (size_t) channelsAtConstruction;
    if (index == 1)
    {
        auto os = std::make_unique<HalfBandOversampler> (channels);
        os->addOversamplingStage (0.05f, -90.0f, 0.06f, -75.0f);
        return os;
    }
    // Index 0 gives exponent 0, index 2 exponent 2 and index 3 exponent 3. The constructor only
    // asks for indices 0 to 3.
    const size_t exponent = index == 0 ? 0u : (size_t) index; // 1x, 4x, 8x
    return std::make_unique<HalfBandOversampler> (channels, exponent);
}

using AudioBufferUtils::multiply;

// Converts a decibel trim to a linear factor, 10^(dB/20): -6 dB gives about 0.501 and +6 dB about
// 1.995. At or below -100 dB it returns exactly 0, which mutes rather than giving a tiny gain.
double trimGain (float trimDb)
{
    return trimDb > -100.0f ? (double) std::pow (10.0f, trimDb / 20.0f) : 0.0;
}

// A view of the first `samples` samples of every channel, without copying or allocating.
juce::AudioBuffer<double> headOf (juce::AudioBuffer<double>& buffer, int samples)
{
    // The length is clamped to the buffer, so asking for more samples than it holds gives the
    // whole buffer. The view points into `buffer`'s memory and is valid only until `buffer` is
    // resized.
    return juce::AudioBuffer<double> (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0,
                                      juce::jmin (samples, buffer.getNumSamples()));
}
} // namespace

// All eight saturators are handed the address of the one sharedRate member, so they share a single
// rate holder.
ToneStages::ToneStages (const ParameterMirrors& parameterMirrors, float minimumDriveDb)
    : mirrors (parameterMirrors), gainInMinDb (minimumDriveDb),
      driftFilter (std::make_unique<MIIR2> (MIIR2::peak)),
      oomphFilter (std::make_unique<MIIR2> (MIIR2::peak)),
      poomphFilter (std::make_unique<MIIR2> (MIIR2::peak)),
      oomphShapeFilter (std::make_unique<HaldenBandFilter>()),
      oomphAttnFilter (std::make_unique<HaldenBandFilter>()),
      poomphShapeFilter (std::make_unique<HaldenBandFilter>()),
      poomphAttnFilter (std::make_unique<HaldenBandFilter>()),
      soulStageA (std::make_unique<Ossel> (&sharedRate)), soulStageB (std::make_unique<Ossel> (&sharedRate)),
      satStageA (std::make_unique<Ossel> (&sharedRate)), satStageB (std::make_unique<Ossel> (&sharedRate)),
      o2CleanStageA (std::make_unique<Ossel> (&sharedRate)), o2CleanStageB (std::make_unique<Ossel> (&sharedRate)),
      o2DriveStageA (std::make_unique<Ossel> (&sharedRate)), o2DriveStageB (std::make_unique<Ossel> (&sharedRate)),
      soulOversampler (std::make_unique<OverSampling>()),
      satOversampler (std::make_unique<OverSampling>())
{
    // The drift filter: a slight bump near 7.83 Hz that the drift moves.
    driftFilter->setFilterFreq (7.83f, -1.0f);
    driftFilter->setQGain (1.023293f, -1.0f);
    driftFilter->setQValue (0.931236f, -1.0f);

    // Each index gets its own oversampler in each array, so the soul and the main saturation never
    // share filter histories.
    for (int i = 0; i < 4; ++i)
    {
        soulOversamplers[(size_t) i] = makeHalfBandOversampler (i);
        satOversamplers[(size_t) i] = makeHalfBandOversampler (i);
    }

    // Every pair runs A then B (see renderPair). Every A stage uses the clip cascade and the B
    // stages use the stage cascade, except satStageB, which clips as well.
    soulStageA->setCascadeMode (Ossel::clipCascade);
    soulStageB->setCascadeMode (Ossel::stageCascade);
    satStageA->setCascadeMode (Ossel::clipCascade);
    satStageB->setCascadeMode (Ossel::clipCascade);
    o2CleanStageA->setCascadeMode (Ossel::clipCascade);
    o2CleanStageB->setCascadeMode (Ossel::stageCascade);
    o2DriveStageA->setCascadeMode (Ossel::clipCascade);
    o2DriveStageB->setCascadeMode (Ossel::stageCascade);

    // The Sweet modules are built and configured with 44.1 kHz, 512 samples and two channels;
    // prepareSweet later passes them the host's spec.
    const juce::dsp::ProcessSpec initial { 44100.0, 512, 2 };
    sweetMid = std::make_unique<HaldenModule> (SweetConfiguration::midName, initial);
    sweetSide = std::make_unique<HaldenModule> (SweetConfiguration::sideName, initial);
    sweetStereo = std::make_unique<HaldenModule> (SweetConfiguration::stereoName, initial);
    for (auto* m : { sweetMid.get(), sweetSide.get(), sweetStereo.get() })
        SweetConfiguration::configure (*m);
}

// Only the four band filters and the three Sweet modules take the source, and a null source is
// passed on unchanged. The three MIIR2 filters are moved by driftStep instead.
void ToneStages::setDriftSource (DriftSource* source)
{
    for (auto* f : { oomphShapeFilter.get(), oomphAttnFilter.get(), poomphShapeFilter.get(), poomphAttnFilter.get() })
        f->setDriftSource (source);
    for (auto* m : { sweetMid.get(), sweetSide.get(), sweetStereo.get() })
        m->setDriftSource (source);
}

//==================================================================================================
void ToneStages::prepareOversamplers (const juce::dsp::ProcessSpec& spec)
{
    // The OverSampling objects are prepared with a copy of the spec.
    auto s = spec;
    soulOversampler->prepare (s);
    satOversampler->prepare (s);

    const int channels = (int) spec.numChannels;
    // Twice the largest block, because the OverSampling path works on two samples per input sample
    // (see the 2 * n heads below). The buffers are resized only when the channel count or length
    // changed, so preparing again at the same spec keeps their memory.
    const int length = 2 * (int) spec.maximumBlockSize;
    for (auto* b : { &soulOversampledBuffer, &satOversampledBuffer })
        if (b->getNumChannels() != channels || b->getNumSamples() != length)
            b->setSize (channels, length);

    // Every half-band oversampler in both arrays, in use or not, is sized for the largest block
    // and cleared, so a later change of oversamplerIndex finds its entry ready.
    for (auto* array : { &soulOversamplers, &satOversamplers })
    {
        for (auto& os : *array)
        {
            os->initProcessing ((size_t) spec.maximumBlockSize);
            os->reset();
        }
    }

    // Room for O2's working copies, so the first blocks do not allocate.
    for (auto* b : { &o2CleanBuffer, &o2DriveBuffer })
        b->setSize (juce::jmax (1, channels), (int) spec.maximumBlockSize, false, true, false);
}

void ToneStages::prepareFilters (const juce::dsp::ProcessSpec& spec)
{
    driftFilter->prepare (spec, 0);

    for (auto* f : { oomphShapeFilter.get(), oomphAttnFilter.get(), poomphShapeFilter.get(), poomphAttnFilter.get() })
    {
        f->prepare (spec);
        f->checkTheState (0.0f, -1.0f);
    }
    // Only the shape filters keep drifting. The two attenuation filters still hold the drift
    // source from setDriftSource but are kept still.
    oomphAttnFilter->driftEnabled = false;
    poomphAttnFilter->driftEnabled = false;

    oomphFilter->prepare (spec, 0);
    poomphFilter->prepare (spec, 0);
    // Both peak filters keep a fixed Q of 0.55. Their frequency and Q-gain are set by the update
    // calls that follow.
    oomphFilter->setQValue (0.55f, -1.0f);
    poomphFilter->setQValue (0.55f, -1.0f);
    // Applies the current Oomph and Poomph settings with zero drift, now that every filter has
    // been prepared at the new spec.
    updateOomph (0.0f);
    updatePoomph (0.0f, -1.0f);
}

void ToneStages::prepareSaturators (double sampleRate)
{
    // Each of the eight saturators is prepared at the sample rate given, whichever path later runs
    // it.
    for (auto* o : { soulStageB.get(), soulStageA.get(), o2CleanStageA.get(), o2CleanStageB.get(),
                     o2DriveStageA.get(), o2DriveStageB.get(), satStageA.get(), satStageB.get() })
        o->prepare (sampleRate);
}

void ToneStages::prepareSweet (const juce::dsp::ProcessSpec& spec)
{
    for (auto* m : { sweetMid.get(), sweetSide.get(), sweetStereo.get() })
        m->prepareToPlay (spec);
}

double ToneStages::soulOversamplerLatency (int index) const
{
    // The index is clamped to 0..3, so -1 reads entry 0 and 7 reads entry 3.
    return soulOversamplers[(size_t) juce::jlimit (0, 3, index)]->getLatencyInSamples();
}

double ToneStages::satOversamplerLatency (int index) const
{
    // Clamped the same way as for the soul array.
    return satOversamplers[(size_t) juce::jlimit (0, 3, index)]->getLatencyInSamples();
}

//==================================================================================================
bool ToneStages::halfBandOversampling() const noexcept
{
    // Only an osType of exactly 1 or 2 selects the half-band arrays. With oversampling switched
    // on, any other value uses the OverSampling path.
    const float type = mirror (ParamIndex::osType);
    return type == 1.0f || type == 2.0f;
}

void ToneStages::renderPair (Ossel& first, Ossel& second, juce::dsp::AudioBlock<double>& block)
{
    // Each saturator over the whole block in turn: the same as sample by sample.
    const int n = (int) block.getNumSamples();
    std::array<double*, 2> channels {};
    // At most two channel pointers are collected, so a third or later channel passes through
    // unsaturated; entries left unused stay null.
    const auto count = juce::jmin (channels.size(), block.getNumChannels());
    for (size_t c = 0; c < count; ++c)
        channels[c] = block.getChannelPointer (c);
    first.renderChannels (channels.data(), (int) count, n);
    second.renderChannels (channels.data(), (int) count, n);
}

void ToneStages::applySoulTrim (juce::AudioBuffer<double>& buffer)
{
    // The soul trim is applied as a linear factor; a trim at or below -100 dB silences the buffer.
    multiply (buffer, trimGain (soulTrimDb));
}

// Saturates, then trims. On the OverSampling path the trim therefore lands on the oversampled
// samples, before decimation.
void ToneStages::processFixedDGSoul (juce::AudioBuffer<double>& buffer)
{
    juce::dsp::AudioBlock<double> block (buffer);
    renderPair (*soulStageA, *soulStageB, block);
    applySoulTrim (buffer);
}

void ToneStages::processSoul (juce::AudioBuffer<double>& w)
{
    // An osSwitch of 0 means saturation and trim run at the base rate, with no oversampling.
    if (mirror (ParamIndex::osSwitch) == 0.0f)
    {
        processFixedDGSoul (w);
    }
    else if (halfBandOversampling())
    {
        juce::dsp::AudioBlock<double> block (w);
        auto& os = *soulOversamplers[(size_t) oversamplerIndex];
        // The saturators run on the upsampled block. processSamplesDown then writes the result
        // back into `w` through `block`, which views it.
        auto up = os.processSamplesUp (block);
        renderPair (*soulStageA, *soulStageB, up);
        os.processSamplesDown (block);
        // On this path the trim comes after decimation, at the base rate.
        applySoulTrim (w);
    }
    else
    {
        // Only this block's 2n oversampled samples are saturated, not the rest of the buffer that
        // was sized for the largest block. The saturators carry state (their DC blockers and
        // smoothing), so running them over stale samples past the block would make the sound
        // depend on the host's block size; this way a block of any length gives the same output.
        soulOversampler->process (w, soulOversampledBuffer);
        // For a 256-sample block this is the first 512 samples of the oversampled buffer, even if
        // that buffer was sized for 1024.
        auto held = headOf (soulOversampledBuffer, 2 * w.getNumSamples());
        processFixedDGSoul (held);
        // `held` points into soulOversampledBuffer, so the decimator reads the samples just
        // saturated in place.
        soulOversampler->decimator (w, soulOversampledBuffer);
    }
}

void ToneStages::processMainSaturation (juce::AudioBuffer<double>& w)
{
    // With oversampling on, the main saturation takes the same two paths as the soul. Unlike the
    // soul, it applies no trim on any path.
    if (mirror (ParamIndex::osSwitch) != 0.0f)
    {
        processKerrowMainSatWithOS (w);
        return;
    }
    juce::dsp::AudioBlock<double> block (w);
    renderPair (*satStageA, *satStageB, block);
}

void ToneStages::processKerrowMainSatWithOS (juce::AudioBuffer<double>& w)
{
    if (halfBandOversampling())
    {
        juce::dsp::AudioBlock<double> block (w);
        // Uses the same oversamplerIndex as the soul but reads from the separate sat array.
        auto& os = *satOversamplers[(size_t) oversamplerIndex];
        auto up = os.processSamplesUp (block);
        renderPair (*satStageA, *satStageB, up);
        os.processSamplesDown (block);
        return;
    }

    // As for the soul saturation: this block's samples only, whatever size was prepared.
    satOversampler->process (w, satOversampledBuffer);
    auto held = headOf (satOversampledBuffer, 2 * w.getNumSamples());
    juce::dsp::AudioBlock<double> block (held);
    renderPair (*satStageA, *satStageB, block);
    // The head of satOversampledBuffer was saturated in place, so decimation reads the processed
    // samples.
    satOversampler->decimator (w, satOversampledBuffer);
}

void ToneStages::processOomph (juce::AudioBuffer<double>& w)
{
    // The peak and shape filters run on every block, even when the peak is bypassed. The
    // attenuation filter runs only when the peak is active and oomphAttn is not 0.
    oomphFilter->process (w);
    oomphShapeFilter->process (w);
    if (! oomphFilter->isBypassed() && mirror (ParamIndex::oomphAttn) != 0.0f)
        oomphAttnFilter->process (w);
}

void ToneStages::processPoomph (juce::AudioBuffer<double>& w)
{
    poomphFilter->process (w);
    // Unlike Oomph, a bypassed Poomph also skips its shape and attenuation filters.
    if (poomphFilter->isBypassed())
        return;
    poomphShapeFilter->process (w);
    if (mirror (ParamIndex::poomphAttn) != 0.0f)
        poomphAttnFilter->process (w);
}

void ToneStages::processSweetFirstHalf (juce::AudioBuffer<double>& w)
{
    // The modules get an empty MIDI buffer. Mid runs first, then side on the same buffer, so side
    // sees mid's output.
    juce::MidiBuffer none;
    sweetMid->processBlockInDouble (w, none);
    sweetSide->processBlockInDouble (w, none);
}

void ToneStages::processSweetStereo (juce::AudioBuffer<double>& w)
{
    juce::MidiBuffer none;
    sweetStereo->processBlockInDouble (w, none);
}

void ToneStages::processO2 (juce::AudioBuffer<double>& buffer)
{
    // Both working copies start from the input. The input buffer itself is only added to at the
    // end.
    AudioBufferUtils::copyInto (buffer, o2DriveBuffer);
    AudioBufferUtils::copyInto (buffer, o2CleanBuffer);

    // The two drives' clip stages, then their stage cascades side by side: the same as each
    // pair in turn, because neither saturator depends on another.
    const int channels = juce::jmin (2, buffer.getNumChannels());
    const int n = buffer.getNumSamples();
    auto* const* drive = o2DriveBuffer.getArrayOfWritePointers();
    auto* const* clean = o2CleanBuffer.getArrayOfWritePointers();
    o2DriveStageA->renderChannels (drive, channels, n);
    o2CleanStageA->renderChannels (clean, channels, n);
    Ossel::renderTwo (*o2DriveStageB, drive, *o2CleanStageB, clean, channels, n);

    // Only what the extra drive changes is added.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        o2DriveBuffer.addFrom (c, 0, o2CleanBuffer, c, 0, buffer.getNumSamples(), -1.0);
    // The result is input + o2OutputGain x (drive - clean). If the drive and clean chains give 0.8
    // and 0.7 for a sample and the gain is 2, that sample rises by 0.2; identical chains leave the
    // buffer unchanged.
    multiply (o2DriveBuffer, (double) o2OutputGain);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.addFrom (c, 0, o2DriveBuffer, c, 0, buffer.getNumSamples());
}

//==================================================================================================
const Ossel& ToneStages::getO2Stage (bool drive, bool stageB) const noexcept
{
    // `drive` picks the drive or the clean chain, and `stageB` picks its B or A stage.
    if (drive)
        return stageB ? *o2DriveStageB : *o2DriveStageA;
    return stageB ? *o2CleanStageB : *o2CleanStageA;
}

HaldenBandFilter& ToneStages::getBandFilter (int which) noexcept
{
    // Any `which` outside 0 to 2 returns the Poomph attenuation filter.
    switch (which)
    {
        case 0: return *oomphShapeFilter;
        case 1: return *oomphAttnFilter;
        case 2: return *poomphShapeFilter;
        default: return *poomphAttnFilter;
    }
}

HaldenModule& ToneStages::getSweetModule (int which) noexcept
{
    // 0 gives mid, 1 gives side, and any other value gives the stereo module.
    return which == 0 ? *sweetMid : which == 1 ? *sweetSide : *sweetStereo;
}
