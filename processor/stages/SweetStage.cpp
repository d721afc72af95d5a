/*
 * Wraps one or two equaliser modules, each built with a fixed 44.1 kHz, 512-sample, two-channel
 * spec and configured, then prepared with the real spec in prepareStage. updateStage turns the
 * Sweet knob into a position: the mid-and-side part sets band three of both modules, and the
 * stereo part sets the high shelf. process runs every present module over the same block in turn.
 */
#include "SweetStage.h"

#include "equaliser/SweetConfiguration.h"

namespace
{
std::unique_ptr<HaldenModule> makeModule (const juce::String& name)
{
    auto module = std::make_unique<HaldenModule> (name, juce::dsp::ProcessSpec { 44100.0, 512, 2 });
    SweetConfiguration::configure (*module);
    return module;
}

// Band three of a mid or side module: the position, the O2 and soul amounts, the fine offset.
void setBandThree (HaldenModule& m, float gainStep, float o2Amount, float soulAmount, float offsetDb)
{
    m.bands[2].gainStep.exchange (gainStep);
    m.checkTheStateOfBandThree (0.0f, -1.0f);
    m.parameterChanged (48, o2Amount);
    m.parameterChanged (46, soulAmount);
    m.bands[2].gainOffsetDb.exchange (offsetDb);
    m.checkTheStateOfBandThree (0.0f, -1.0f);
}
} // namespace

SweetStage::SweetStage (Part p) : part (p)
{
    // Only the mid-and-side part fills the second slot; for the stereo part it stays null, which
    // is why the loops check each module.
    if (part == midAndSide)
    {
        modules[0] = makeModule (SweetConfiguration::midName);
        modules[1] = makeModule (SweetConfiguration::sideName);
    }
    else
    {
        modules[0] = makeModule (SweetConfiguration::stereoName);
    }
}

void SweetStage::setDriftSource (DriftSource* source) noexcept
{
    for (auto& m : modules)
        if (m != nullptr)
            m->setDriftSource (source);
}

void SweetStage::prepareStage (const juce::dsp::ProcessSpec& spec)
{
    for (auto& m : modules)
        if (m != nullptr)
            m->prepareToPlay (spec);
}

void SweetStage::forgetSignal()
{
    for (auto& m : modules)
        if (m != nullptr)
            m->forgetSignal();
}

float SweetStage::positionOf (float sweet) noexcept
{
    // The knob's proportion on a 0 to 100 range of skew 1.618, in double precision.
    const double q = std::pow (juce::jlimit (0.0, 1.0, (double) sweet / 100.0), 1.618);
    // Knob values outside 0 to 100 are clamped. Example: 0 gives 4.7, 100 gives 100, and 50 gives
    // 0.5^1.618 ≈ 0.326, so about 35.8.
    return (float) (q * 100.0) * 95.3f / 100.0f + 4.7f;
}

void SweetStage::updateStage (const StageSettings& settings)
{
    const float c = positionOf (settings[ParamIndex::sweet]);
    const float k = c / 100.0f;

    if (part == midAndSide)
    {
        const float u = settings[ParamIndex::sweetFine];
        // Example at position 50 (k 0.5): the mid module gets amounts 12.5 and 9.95, the side
        // module 50 and 50.
        setBandThree (*modules[0], c, 25.0f * k, 19.9f * k, u);
        setBandThree (*modules[1], c, 100.0f * k, 100.0f * k, u);
    }
    else
    {
        modules[0]->shelfPosition.exchange (c);
        modules[0]->checkTheStateOfHighshelf (0.0f, 0.0f);
    }
}

void SweetStage::process (juce::AudioBuffer<double>& block)
{
    // The modules' block call takes a MIDI buffer; an empty one is passed.
    juce::MidiBuffer none;
    for (auto& m : modules)
        if (m != nullptr)
            m->processBlockInDouble (block, none);
}
