/*
 * Builds the hold oversampler and four half-band ones, then runs each block through whichever the
 * stored choice names. OversamplingChoice::at maps the settings to a mode and index. prepare sizes
 * the hold buffer and the half-band work areas for the largest block, so it comes before
 * processing.
 */
#include "StageOversampler.h"

namespace
{
// The oversamplers are built for two channels; preparation sizes them for the bus.
constexpr size_t channelsAtConstruction = 2;

std::unique_ptr<HalfBandOversampler> makeHalfBandOversampler (int index)
{
    // Index 1 (2x) is built from one stage with explicit filter settings instead of from an
    // exponent.
    if (index == 1)
    {
        auto os = std::make_unique<HalfBandOversampler> (channelsAtConstruction);
        os->addOversamplingStage (0.05f, -90.0f, 0.06f, -75.0f);
        return os;
    }
    // Index 0 gets exponent 0, so no rate change; indices 2 and 3 get exponents 2 and 3.
    const size_t exponent = index == 0 ? 0u : (size_t) index; // 1x, 4x, 8x
    return std::make_unique<HalfBandOversampler> (channelsAtConstruction, exponent);
}
} // namespace

OversamplingChoice OversamplingChoice::at (const StageSettings& settings, double fs) noexcept
{
    if (! settings.on (ParamIndex::osSwitch))
        return {};
    const float type = settings[ParamIndex::osType];
    if (type == 1.0f)
        return { halfBand, 1 };
    if (type == 2.0f)
        return { halfBand, fs <= 48000.0 ? 3 : (fs >= 88200.0 && fs <= 96000.0) ? 2 : 1 };
    return { vintage, 0 };
}

StageOversampler::StageOversampler() : vintage (std::make_unique<OverSampling>())
{
    for (int i = 0; i < 4; ++i)
        halfBand[(size_t) i] = makeHalfBandOversampler (i);
}

void StageOversampler::prepare (const juce::dsp::ProcessSpec& spec)
{
    auto s = spec;
    vintage->prepare (s);

    const int channels = (int) spec.numChannels;
    // The hold oversampler doubles the rate, so its buffer holds twice the largest block.
    const int length = 2 * (int) spec.maximumBlockSize;
    if (vintageBuffer.getNumChannels() != channels || vintageBuffer.getNumSamples() != length)
        vintageBuffer.setSize (channels, length);

    for (auto& os : halfBand)
    {
        os->initProcessing ((size_t) spec.maximumBlockSize);
        os->reset();
    }
}

double StageOversampler::latencyOf (OversamplingChoice c) const noexcept
{
    switch (c.mode)
    {
        case OversamplingChoice::none: return 0.0;
        case OversamplingChoice::vintage: return OverSampling::passLatency;
        // The index is clamped to 0 to 3, so any value reads an existing entry.
        case OversamplingChoice::halfBand: return halfBand[(size_t) juce::jlimit (0, 3, c.index)]->getLatencyInSamples();
    }
    return 0.0;
}

juce::AudioBuffer<double> StageOversampler::viewOf (juce::dsp::AudioBlock<double>& block) noexcept
{
    // A block with more than eight channels is viewed through its first eight only.
    const auto channels = juce::jmin (viewChannels.size(), block.getNumChannels());
    for (size_t c = 0; c < channels; ++c)
        viewChannels[c] = block.getChannelPointer (c);
    return juce::AudioBuffer<double> (viewChannels.data(), (int) channels, (int) block.getNumSamples());
}
