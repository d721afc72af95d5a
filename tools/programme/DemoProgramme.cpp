#include "DemoProgramme.h"

#include <cmath>

namespace programme
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double bpm = 120.0;

// Equal-tempered note frequency from a MIDI note number.
double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
} // namespace

juce::AudioBuffer<float> makeDemoMix (double sampleRate, double seconds, int channels)
{
    const int length = juce::jmax (1, (int) std::lround (seconds * sampleRate));
    juce::AudioBuffer<float> mix (juce::jlimit (1, 2, channels), length);
    mix.clear();

    const double beat = 60.0 / bpm;
    const int bassLine[] = { 33, 33, 36, 31 };             // A1, A1, C2, G1, one per bar
    const int chords[][3] = { { 57, 60, 64 }, { 57, 60, 64 }, { 60, 64, 67 }, { 55, 59, 62 } };

    juce::Random random (1234);
    double kickPhase = 0.0, bassPhase = 0.0, hatState = 0.0;
    double chordPhase[3] = { 0.0, 0.0, 0.0 };

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double inBeat = std::fmod (t, beat);
        const int bar = (int) (t / (4.0 * beat)) % 4;

        // Kick: a falling sine on every beat.
        const double kickHz = 45.0 + 75.0 * std::exp (-inBeat * 30.0);
        kickPhase += twoPi * kickHz / sampleRate;
        const double kick = std::sin (kickPhase) * std::exp (-inBeat * 7.0);

        // Bass: a soft square, one note per bar, pumping against the kick.
        bassPhase += twoPi * noteHz (bassLine[bar]) / sampleRate;
        const double bass = std::tanh (2.5 * std::sin (bassPhase)) * (0.55 + 0.45 * (1.0 - std::exp (-inBeat * 6.0)));

        // Chords: three sines with a slow swell through each bar.
        double chord = 0.0;
        for (int v = 0; v < 3; ++v)
        {
            chordPhase[v] += twoPi * noteHz (chords[bar][v]) / sampleRate;
            chord += std::sin (chordPhase[v]) + 0.3 * std::sin (2.0 * chordPhase[v]);
        }
        const double swell = 0.5 + 0.5 * std::sin (twoPi * t / (4.0 * beat));
        chord *= swell / 3.0;

        // Hats: bright noise bursts on the off-beat eighths.
        const double inEighth = std::fmod (t, beat / 2.0);
        const bool offBeat = ((int) (t / (beat / 2.0)) % 2) == 1;
        const double white = random.nextDouble() * 2.0 - 1.0;
        const double bright = white - hatState; // first difference: a gentle high-pass
        hatState = white;
        const double hat = offBeat ? bright * std::exp (-inEighth * 60.0) : 0.0;

        const double left = 0.42 * kick + 0.22 * bass + 0.13 * chord + 0.06 * hat;
        const double right = 0.42 * kick + 0.22 * bass + 0.11 * chord + 0.09 * hat;

        if (mix.getNumChannels() == 1)
            mix.setSample (0, i, (float) (0.5 * (left + right)));
        else
        {
            mix.setSample (0, i, (float) left);
            mix.setSample (1, i, (float) right);
        }
    }

    // Fade in and out over 10 ms to start and end without a click.
    const int fade = juce::jmin (length / 2, (int) (0.01 * sampleRate));
    for (int c = 0; c < mix.getNumChannels(); ++c)
    {
        mix.applyGainRamp (c, 0, fade, 0.0f, 1.0f);
        mix.applyGainRamp (c, length - fade, fade, 1.0f, 0.0f);
    }
    return mix;
}
} // namespace programme
