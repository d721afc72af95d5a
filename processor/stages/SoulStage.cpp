#include "SoulStage.h"

#include "dsp/AudioBufferUtils.h"

namespace
{
// The stage's constants per state of the MOD switch.
struct SoulShape
{
    int stageBVolume, stageAVolume; // indices into the volumes
    float slopeA, offsetA, trimSlope, trimOffset, trimAtZero;
};
constexpr SoulShape modOn { 0, 1, -0.01f, 0.01f, 1.6f, 0.1f, -1.7f };
constexpr SoulShape modOff { 2, 3, -0.2f, 0.2f, 2.5f, 1.8f, -4.3f };
} // namespace

SoulStage::SoulStage (stk::Stk& sharedRate, float minimumDrive)
    : minimumDriveDb (minimumDrive), saturators (sharedRate, Ossel::clipCascade, Ossel::stageCascade)
{
}

void SoulStage::prepareStage (const juce::dsp::ProcessSpec& spec)
{
    oversampler.prepare (spec);
    saturators.prepare (spec.sampleRate);
}

void SoulStage::updateStage (const StageSettings& settings)
{
    oversampler.choose (OversamplingChoice::at (settings, spec().sampleRate));
    setDrive (settings[ParamIndex::gainIn], settings.on (ParamIndex::mod));
}

void SoulStage::setDrive (float x, bool mod)
{
    const auto& shape = mod ? modOn : modOff;
    const float stageBAtZero = volumes[(size_t) shape.stageBVolume];
    const float stageAAtZero = volumes[(size_t) shape.stageAVolume];

    if (x > 0.0f)
    {
        saturators.second.setVolume (stageBAtZero);
        saturators.first.setVolume (stageAAtZero);
        trimDb = shape.trimAtZero;
    }
    else
    {
        // From the bottom of the drive range (t = 0) up to 0 dB (t = 1).
        const float lo = minimumDriveDb;
        const float t = (x - lo) / (0.0f - lo);
        saturators.second.setVolume (t * stageBAtZero);
        saturators.first.setVolume (t * (stageAAtZero + shape.slopeA) + shape.offsetA);
        trimDb = -(t * shape.trimSlope + shape.trimOffset);
    }
}

void SoulStage::process (juce::AudioBuffer<double>& block)
{
    // The half-band oversamplers trim after the way down; at the base rate and with the hold
    // oversampler the trim goes with the saturation.
    if (oversampler.getChoice().mode == OversamplingChoice::halfBand)
    {
        oversampler.run (block, [this] (juce::AudioBuffer<double>& raised) { saturators.render (raised); });
        trim (block);
    }
    else
    {
        oversampler.run (block, [this] (juce::AudioBuffer<double>& raised) { saturateAndTrim (raised); });
    }
}

void SoulStage::saturateAndTrim (juce::AudioBuffer<double>& buffer)
{
    saturators.render (buffer);
    trim (buffer);
}

void SoulStage::trim (juce::AudioBuffer<double>& buffer) const
{
    AudioBufferUtils::multiply (buffer, trimDb > -100.0f ? (double) std::pow (10.0f, trimDb / 20.0f) : 0.0);
}
