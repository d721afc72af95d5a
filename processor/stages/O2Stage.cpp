#include "O2Stage.h"

#include "SoulStage.h"
#include "dsp/AudioBufferUtils.h"

O2Stage::O2Stage (stk::Stk& sharedRate, const SoulStage& soulStage)
    : soul (soulStage),
      clean (sharedRate, Ossel::clipCascade, Ossel::stageCascade),
      drive (sharedRate, Ossel::clipCascade, Ossel::stageCascade)
{
}

void O2Stage::prepareStage (const juce::dsp::ProcessSpec& spec)
{
    clean.prepare (spec.sampleRate);
    drive.prepare (spec.sampleRate);

    // Room for the working copies, so the first blocks do not allocate.
    for (auto* b : { &cleanBuffer, &driveBuffer })
        b->setSize (juce::jmax (1, (int) spec.numChannels), (int) spec.maximumBlockSize, false, true, false);
}

void O2Stage::updateStage (const StageSettings& settings)
{
    const float e = settings[ParamIndex::o2] * 50.0f / 100.0f;
    const float a = soul.getSaturator (false).getVolume();
    const float b = soul.getSaturator (true).getVolume();

    clean.first.setVolume (a);
    clean.second.setVolume (b);
    outputGain = 1.0f;
    drive.first.setVolume (a + ((a + 0.22f) - a) * e / 100.0f);
    drive.second.setVolume (b + ((b + 0.22f) - b) * e / 100.0f);
}

void O2Stage::process (juce::AudioBuffer<double>& buffer)
{
    AudioBufferUtils::copyInto (buffer, driveBuffer);
    AudioBufferUtils::copyInto (buffer, cleanBuffer);

    // The two copies' clip stages, then their stage cascades side by side: the same as each pair
    // in turn, because neither saturator depends on another.
    const int channels = juce::jmin (2, buffer.getNumChannels());
    const int n = buffer.getNumSamples();
    auto* const* driven = driveBuffer.getArrayOfWritePointers();
    auto* const* reference = cleanBuffer.getArrayOfWritePointers();
    drive.first.renderChannels (driven, channels, n);
    clean.first.renderChannels (reference, channels, n);
    Ossel::renderTwo (drive.second, driven, clean.second, reference, channels, n);

    // Only what the extra drive changes is added.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        driveBuffer.addFrom (c, 0, cleanBuffer, c, 0, n, -1.0);
    AudioBufferUtils::multiply (driveBuffer, (double) outputGain);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.addFrom (c, 0, driveBuffer, c, 0, n);
}

const Ossel& O2Stage::getSaturator (bool driven, bool stageB) const noexcept
{
    const auto& pair = driven ? drive : clean;
    return stageB ? pair.second : pair.first;
}
