/*
 * Runs a loudness match on the message thread. start checks the target, the signal and the
 * difference, opens a host gesture and makes the first move. The timer then calls advance every
 * 100 ms; advance waits until the meters have counted past measuredFrom, then either moves again
 * or finishes. finish stops the timer, closes the gesture and reports through say.
 */
#include "LoudnessMatch.h"
#include "PluginProcessor.h"
#include "utilities/ParameterIds.h"

#include <cmath>

namespace
{
// Zero and gains carry a sign: 2.5 gives +2.5 dB.
juce::String signedDb (float db) { return (db >= 0.0f ? "+" : "") + juce::String (db, 1) + " dB"; }
} // namespace

LoudnessMatch::LoudnessMatch (PluginProcessor& p) : processor (p) {}

LoudnessMatch::~LoudnessMatch()
{
    // The timer stops first so no callback reaches advance while the object is torn down, and an
    // open gesture is closed so the host is not left holding one.
    stopTimer();
    if (running && parameter != nullptr)
        parameter->endChangeGesture();
}

juce::String LoudnessMatch::targetName() const { return target == Target::out ? "OUT" : "CLIP OUT"; }

float LoudnessMatch::differenceLu() const { return processor.getInputWindowLoudness() - processor.getWindowLoudness(); }

void LoudnessMatch::say (const juce::String& text)
{
    message = text;
    if (onMessage)
        onMessage (message);
}

void LoudnessMatch::start (Target t)
{
    // A running match ends with its own gesture and message before the new one takes over.
    if (running)
        stop();
    target = t;
    parameter = processor.getValueTreeState().getParameter (t == Target::out ? ParameterIds::mainOut
                                                                             : ParameterIds::clipperOutGain);
    // An unknown parameter ends the start without any message.
    if (parameter == nullptr)
        return;
    if (t == Target::clipOut && ! processor.switchOn (ParamIndex::clipperSwitch))
    {
        say ("the clipper is off: CLIP OUT does nothing");
        return;
    }

    // A full window of both meters, each with signal in it.
    const bool windowFull = processor.getLoudnessMeasuredSamples() >= processor.getLoudnessWindowSamples();
    // Both readings must come from a complete window and lie above -70 LUFS, or the difference
    // would compare near-silence.
    if (! windowFull || processor.getInputWindowLoudness() < quietestLufs || processor.getWindowLoudness() < quietestLufs)
    {
        say ("too little signal to measure");
        return;
    }

    startDb = setDb = parameter->convertFrom0to1 (parameter->getValue());
    // Already within 0.1 LU: it reports +0.0 dB and opens no gesture.
    if (std::abs (differenceLu()) <= closeEnoughLu)
    {
        say (targetName() + " " + signedDb (0.0f) + ": matched to the input");
        return;
    }
    running = true;
    rounds = 0;
    // The gesture opens before the first move so that all moves of the match form one undo step.
    // If that move fails, finish closes the gesture again.
    parameter->beginChangeGesture();
    if (! move())
    {
        finish (targetName() + " at its limit: " + juce::String (std::abs (differenceLu()), 1) + " LU left");
        return;
    }
    say ("Matching " + targetName() + juce::String::fromUTF8 ("\xe2\x80\xa6"));
    startTimer (100);
}

bool LoudnessMatch::move()
{
    const auto& range = parameter->getNormalisableRange();
    // The next setting is the current one plus the remaining difference, clamped to the range. At
    // -3 dB, with the input at -14 LUFS and the output at -18 LUFS, OUT goes to +1 dB; a
    // difference of +10 from 0 dB stops at the 6 dB end.
    const float wanted = juce::jlimit (range.start, range.end, setDb + differenceLu());
    if (std::abs (wanted - setDb) < 0.005f)
        return false;
    setDb = wanted;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (setDb));
    ++rounds;
    // The next window starts once OUT's glide is over: a window and a quarter of a second on.
    const auto rate = processor.getPreparedSampleRate() > 0.0 ? processor.getPreparedSampleRate() : 44100.0;
    measuredAtMove = processor.getLoudnessMeasuredSamples();
    // At 48 kHz with a six-second window, this waits 288000 + 12000 = 300000 samples past the
    // move.
    measuredFrom = measuredAtMove + processor.getLoudnessWindowSamples() + (juce::int64) (0.25 * rate);
    return true;
}

void LoudnessMatch::advance()
{
    if (! running)
        return;
    const auto measured = processor.getLoudnessMeasuredSamples();
    // A count below the one at the last move means the meters started over.
    if (measured < measuredAtMove)
    {
        finish ("stopped: the audio restarted");
        return;
    }
    // A value more than 0.05 dB from what the match set means something else moved the control.
    if (std::abs (parameter->convertFrom0to1 (parameter->getValue()) - setDb) > 0.05f)
    {
        finish ("stopped: " + targetName() + " was moved");
        return;
    }
    if (measured < measuredFrom)
        return;

    if (processor.getInputWindowLoudness() < quietestLufs || processor.getWindowLoudness() < quietestLufs)
    {
        finish ("too little signal to measure");
        return;
    }
    const float left = differenceLu();
    const auto& range = parameter->getNormalisableRange();
    // At the limit means the remaining difference pushes past the end OUT already sits at, so
    // another move cannot help.
    const bool atLimit = (left > 0.0f && setDb >= range.end - 0.005f) || (left < 0.0f && setDb <= range.start + 0.005f);
    if (std::abs (left) <= closeEnoughLu)
        finish (targetName() + " " + signedDb (setDb - startDb) + ": matched to the input");
    else if (atLimit)
        finish (targetName() + " at its limit: " + juce::String (std::abs (left), 1) + " LU left");
    else if (rounds >= largestRounds || ! move())
        finish (targetName() + " " + signedDb (setDb - startDb) + ": " + juce::String (std::abs (left), 1) + " LU left");
}

void LoudnessMatch::stop()
{
    if (running)
        finish (targetName() + " " + signedDb (setDb - startDb) + ": stopped");
}

void LoudnessMatch::finish (const juce::String& text)
{
    stopTimer();
    // The gesture closes only if a match was running, so a start that never began one does not end
    // one.
    if (running && parameter != nullptr)
        parameter->endChangeGesture();
    running = false;
    say (text);
}
