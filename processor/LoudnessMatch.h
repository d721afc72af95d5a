#pragma once

// Match Output Loudness: moves OUT (or CLIP OUT) so the output's loudness equals the input's over
// the meters' six-second window, so a comparison with bypass is heard for its colour, not its
// level. OUT moves by the difference, within its range, as one host gesture (one undo step).
// Stages after OUT (the clipper; with the route at POST also the mix and O2) keep the output from
// following OUT one to one, so after each move the match measures a fresh window and moves again,
// until the output is within a tenth of a LU of the input or it says why it stopped. Message thread
// only; it follows the audio by the samples the meters have measured, never the clock, so a
// stopped transport waits.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class PluginProcessor;

class LoudnessMatch : private juce::Timer
{
public:
    enum class Target
    {
        out,    // "Main Out", before the mix, O2 and the clipper
        clipOut // "Clip Out", after the clipper: the clipper's drive stays as it is
    };

    explicit LoudnessMatch (PluginProcessor& processor);
    ~LoudnessMatch() override;

    // Starts a match, or says at once why it cannot (too little signal).
    void start (Target target);
    // Ends a running match where it is, with its gesture.
    void stop();
    bool isRunning() const noexcept { return running; }

    // Checks whether a fresh window has been measured and acts on it; its own timer calls it
    // while a match runs (tests call it between blocks).
    void advance();

    // What the last match did, or why it could not, for the editor to show.
    const juce::String& getMessage() const noexcept { return message; }
    std::function<void (const juce::String&)> onMessage;

    static constexpr float closeEnoughLu = 0.1f;  // where refining stops
    static constexpr float quietestLufs = -70.0f; // below this there is nothing to match
    static constexpr int largestRounds = 6;

private:
    void timerCallback() override { advance(); }
    bool move();                       // one step of OUT; false when at its limit already
    void finish (const juce::String& text);
    void say (const juce::String& text);
    juce::String targetName() const;
    float differenceLu() const;        // input minus output loudness

    PluginProcessor& processor;
    juce::RangedAudioParameter* parameter = nullptr;
    Target target = Target::out;
    bool running = false;
    int rounds = 0;
    float startDb = 0.0f, setDb = 0.0f;
    juce::int64 measuredAtMove = 0;    // the meters' sample count when OUT last moved
    juce::int64 measuredFrom = 0;      // the count the next window must reach
    juce::String message;
};
