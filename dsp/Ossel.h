#pragma once

// Ossel: the cascaded sine/clip saturator.
// The colouring saturator: per sample and channel it blends the clean signal with a saturated
// copy from one of two curve cascades. One volume (0 to 1, smoothed over 50 ms) sets both the drive
// of the copy and how much of it replaces the clean signal.

#include "OnePoleLP.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Output trims of the two cascades (-4 dB and +4 dB) and the DC-blocker corner in Hz.
extern const float kGainCompensate;
extern const float kAltGainCompensate;
constexpr float kDCBlockerFc = 3.0f; // Hz

class Ossel
{
public:
    enum CascadeMode : int
    {
        clipCascade = 0,
        stageCascade = 1
    };

    explicit Ossel (stk::Stk* rateHolder);

    void setCascadeMode (int mode);
    void prepare (double sampleRate);
    // Forgets the signal: the DC blockers return to silence (preparing keeps them where they are)
    // and the volume stands at its setting, as after a long silence.
    void forgetSignal() noexcept;
    void setVolume (float v);
    float getVolume() const noexcept { return volume; }

    // The reference: the saturator sample by sample, written as plainly as the sound is defined
    // (clean until the first setVolume, saturating from then on). The chain runs the block calls
    // below; the tests hold every one of them to these bits.
    void render (double& sample, int channel) noexcept { (this->*renderFunction) (sample, channel); }

    // The same as render on every sample of a run of one channel, in order, with the choice of
    // curve made once for the run.
    void renderBlock (double* samples, int numSamples, int channel) noexcept;

    // renderBlock on channels 0 and 1 of a buffer (channels above are left alone), with two
    // channels worked side by side.
    void renderChannels (double* const* channels, int numChannels, int numSamples) noexcept;

    // renderChannels on two saturators that do not depend on each other, worked side by side.
    static void renderTwo (Ossel& first, double* const* firstChannels, Ossel& second, double* const* secondChannels,
                           int numChannels, int numSamples) noexcept;

    // The reference's steps, per sample.
    void satRender (double& sample, int channel) noexcept;
    void cleanRender (double&, int) noexcept {}
    double satClipCascade (double x, int channel) noexcept;
    double satStageCascade (double x, int channel) noexcept;

    // A third of a float's square as the block path works it out on this processor: always the
    // quotient the division gives.
    static double clipCascadeThird (double square) noexcept;

    const OnePoleLP& getDCBlocker (int channel) const noexcept { return dcBlockers[(size_t) channel]; }
    double getSmoothedVolume (int channel) const noexcept { return volumeSmoothers[(size_t) channel].getCurrentValue(); }

    // The stage cascade's output for a silent input: where its DC blockers start.
    static constexpr double silentStageOutput = -0.2590427100658417;

private:
    static constexpr int chunkLength = 64;

    struct StageLane;
    // The stage cascade over lanes that do not depend on each other, worked side by side.
    template <size_t count>
    static void runStageLanes (const std::array<StageLane, count>& lanes, int numSamples) noexcept;
    void renderClip (double* samples, int numSamples, int channel) noexcept;
    void renderStereo (double* left, double* right, int numSamples) noexcept;
    void stageChunk (const double* x, int n, int channel, double* volumes, float* curved) noexcept;
    static double blockAndBlend (double x, double volume, float curved, OnePoleLP::Running& blocker) noexcept;
    double clipCurve (float x) const noexcept;
    static float stageShape (float x) noexcept; // the stage cascade before its DC blocker
    static void stageShapes (const float* x, float* shapes, int count) noexcept;
    double stageCurve (float x, int channel) noexcept;

    using RenderFunction = void (Ossel::*) (double&, int) noexcept;
    using CascadeFunction = double (Ossel::*) (double, int) noexcept;

    float volume = 0.5f;
    RenderFunction renderFunction = &Ossel::cleanRender;
    CascadeFunction cascadeFunction = &Ossel::satClipCascade;
    int cascadeMode = clipCascade;
    std::array<OnePoleLP, 2> dcBlockers;
    int sampleRate = 44100;
    std::array<juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>, 2> volumeSmoothers;
};
