// Match Output Loudness on a real processor fed programme through its meters: OUT alone moves,
// in one host gesture, until the output's loudness is the input's; silence and OUT's limits are
// said, not guessed.

#include "presets/FactoryBank.h"
#include "programme/DemoProgramme.h"
#include "support/AudioFiles.h"
#include "support/ProcessorFixture.h"
#include "utilities/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 512;

// What a host hears of the parameters: every value change and every gesture, by index.
struct HostEar : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
    std::set<int> changed;
    std::map<int, int> begins, ends;
};

class Player
{
public:
    Player (PluginProcessor& p, const juce::AudioBuffer<float>& m) : processor (p), material (m) {}

    // Plays on (the material loops) for `seconds`, with the match's timer's work between blocks.
    void play (double seconds)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, block);
        for (int n = 0; n < (int) (seconds * rate / block); ++n)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, material.getSample (c, (int) ((position + i) % material.getNumSamples())));
            position += block;
            processor.processBlock (buffer, midi);
            processor.getLoudnessMatch().advance();
        }
    }

    // Until the match ends, at most a minute.
    void playUntilMatched()
    {
        for (int i = 0; i < 600 && processor.getLoudnessMatch().isRunning(); ++i)
            play (0.1);
    }

private:
    PluginProcessor& processor;
    const juce::AudioBuffer<float>& material;
    juce::int64 position = 0;
};

int indexOf (PluginProcessor& p, const char* id) { return parameter (p, id).getParameterIndex(); }
} // namespace

TEST (LoudnessMatch, EveryBankPresetOnTwoMaterialsEndsLevelWithTheInput)
{
    // Each material loops every six seconds, the meters' window: every window then holds the
    // same audio, and a window measured after the match hears what the match heard.
    const auto programme = programme::makeDemoMix (rate, 6.0);
    const auto noise = pinkNoise (rate, 6.0, 0.11, 23);
    const juce::MemoryBlock factory = [] { PluginProcessor fresh; return saveState (fresh); }();

    for (const auto* material : { &programme, &noise })
    {
        for (const auto& preset : FactoryBank::presets())
        {
            SCOPED_TRACE (juce::String (preset.name) + (material == &programme ? ", programme" : ", pink noise"));
            PluginProcessor processor;
            loadState (processor, FactoryBank::presetState (preset, factory));
            processor.prepareToPlay (rate, block);
            HostEar ear;
            processor.addListener (&ear);

            // Some presets' slow stages (the low-end smoothing, O2) take about 20 s from a cold
            // start to settle; a session has been playing a while before anyone compares.
            Player player (processor, *material);
            player.play (24.0);
            const float outBefore = getPlain (processor, ParameterIds::mainOut);
            processor.getLoudnessMatch().start (LoudnessMatch::Target::out);
            player.playUntilMatched();
            ASSERT_FALSE (processor.getLoudnessMatch().isRunning());
            EXPECT_TRUE (processor.getLoudnessMatch().getMessage().endsWith (": matched to the input"))
                << processor.getLoudnessMatch().getMessage();

            // A fresh window, measured after the match: level with the input.
            player.play (6.5);
            EXPECT_NEAR (processor.getWindowLoudness(), processor.getInputWindowLoudness(), 0.2f);

            // OUT alone moved, inside one gesture.
            const int out = indexOf (processor, ParameterIds::mainOut);
            processor.removeListener (&ear);
            if (std::abs (getPlain (processor, ParameterIds::mainOut) - outBefore) > 0.01f)
            {
                EXPECT_EQ (ear.changed, std::set<int> { out });
                EXPECT_EQ (ear.begins[out], 1);
                EXPECT_EQ (ear.ends[out], 1);
            }
            EXPECT_EQ (ear.begins.size(), ear.begins.count (out));
        }
    }
}

TEST (LoudnessMatch, SaysWhyItCannotMatch)
{
    const auto programme = programme::makeDemoMix (rate, 6.0);
    juce::AudioBuffer<float> silence (2, (int) rate);
    silence.clear();

    // Nothing heard yet, then silence: nothing to measure, and nothing moves.
    {
        PluginProcessor processor;
        processor.prepareToPlay (rate, block);
        processor.getLoudnessMatch().start (LoudnessMatch::Target::out);
        EXPECT_EQ (processor.getLoudnessMatch().getMessage(), "too little signal to measure");
        Player (processor, silence).play (7.0);
        processor.getLoudnessMatch().start (LoudnessMatch::Target::out);
        EXPECT_EQ (processor.getLoudnessMatch().getMessage(), "too little signal to measure");
        EXPECT_FALSE (processor.getLoudnessMatch().isRunning());
        EXPECT_EQ (getPlain (processor, ParameterIds::mainOut), 0.0f);
    }

    // The clipper at -18 dB with its output 18 dB down: OUT drives the clipper harder but the
    // output hardly rises, so OUT reaches its top and the match says what is left. On CLIP OUT
    // the same setting matches, the clipper's drive kept.
    for (const auto target : { LoudnessMatch::Target::out, LoudnessMatch::Target::clipOut })
    {
        PluginProcessor processor;
        setPlain (processor, ParameterIds::clipperSwitch, 1.0f);
        setPlain (processor, ParameterIds::clipper, -18.0f);
        setPlain (processor, ParameterIds::clipperOutGain, -18.0f);
        processor.prepareToPlay (rate, block);
        Player player (processor, programme);
        player.play (6.5);
        processor.getLoudnessMatch().start (target);
        player.playUntilMatched();
        const auto message = processor.getLoudnessMatch().getMessage();
        if (target == LoudnessMatch::Target::out)
        {
            EXPECT_TRUE (message.startsWith ("OUT at its limit: ") && message.endsWith (" LU left")) << message;
            EXPECT_EQ (getPlain (processor, ParameterIds::mainOut), 6.0f);
            EXPECT_EQ (getPlain (processor, ParameterIds::clipperOutGain), -18.0f);
        }
        else
        {
            EXPECT_TRUE (message.startsWith ("CLIP OUT +") && message.endsWith (": matched to the input")) << message;
            EXPECT_EQ (getPlain (processor, ParameterIds::mainOut), 0.0f) << "OUT stays where it is";
            EXPECT_NEAR (processor.getWindowLoudness(), processor.getInputWindowLoudness(), LoudnessMatch::closeEnoughLu);
        }
    }
}
