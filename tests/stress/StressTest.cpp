// Three threads on one processor, as a host can arrange them: one processes blocks, one automates
// every parameter (the ends of the ranges included), one saves and restores the state, while the
// message thread runs the processor's timers. Built with ThreadSanitizer in CI, where any data race
// fails it; in a plain build it checks that the audio stays finite throughout.

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
double secondsToRun()
{
    if (const char* s = std::getenv ("BRENMOOR_STRESS_SECONDS"))
        return juce::jlimit (0.1, 600.0, juce::String (s).getDoubleValue());
    return 2.0;
}
} // namespace

TEST (Stress, AutomationStateAndAudioOnThreeThreads)
{
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, changes { 0 }, restores { 0 };
    std::atomic<bool> nonFinite { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);
        while (running.load())
        {
            const int n = 1 + random.nextInt (256);
            block.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    block.setSample (c, i, (float) (random.nextDouble() - 0.5));
            if (random.nextInt (50) == 0)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite (block.getSample (c, i)))
                        nonFinite = true;
            ++blocks;
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (2);
        const auto& params = processor.getParameters();
        while (running.load())
        {
            auto* p = params[random.nextInt (params.size())];
            const int pick = random.nextInt (4);
            p->setValueNotifyingHost (pick == 0 ? 0.0f : pick == 1 ? 1.0f : random.nextFloat());
            ++changes;
            std::this_thread::yield();
        }
    });

    std::thread state ([&]
    {
        juce::Random random (3);
        while (running.load())
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            processor.setStateInformation (saved.getData(), (int) saved.getSize());
            processor.setParam (PluginProcessor::pSweetSlider, random.nextBool());
            ++restores;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // The message thread: timers (meter ticks, latency reports, the state tree's flush) and the
    // editor's readings, until the time is up.
    struct MessageThreadWork : juce::Timer
    {
        MessageThreadWork (PluginProcessor& p, double seconds)
            : processor (p), end (juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0)
        {
            processor.startTimer (0, 400); // the preset-modified indicator, as an open editor starts it
            startTimer (20);
        }
        void timerCallback() override
        {
            processor.getLevel (true, Globals::MeasuringPoints::Output, Globals::LevelType::Peak, 0);
            processor.getWindowLoudness();
            processor.getClipper().getGainReductionDb();
            if (juce::Time::getMillisecondCounterHiRes() >= end)
            {
                stopTimer();
                juce::MessageManager::getInstance()->stopDispatchLoop();
            }
        }
        PluginProcessor& processor;
        double end;
    };
    {
        MessageThreadWork work (processor, secondsToRun());
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    running = false;
    audio.join();
    automation.join();
    state.join();

    EXPECT_FALSE (nonFinite.load());
    EXPECT_GT (blocks.load(), 10);
    EXPECT_GT (changes.load(), 100);
    EXPECT_GT (restores.load(), 5);
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    auto home = juce::File::createTempFile ("brenmoor-stress-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
