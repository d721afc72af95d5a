#pragma once

// Undo and redo of what the user does in the editor, kept as parameter values: each step is the
// set of parameters one action changed, with their values before and after. An action is what
// the editor brackets in the host's change gestures (a drag from press to release, a click, a
// typed value, a reset, a preset load, an A/B switch), so the steps are what the host records as
// well. Message thread only; the audio thread never sees it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <functional>
#include <vector>

class EditHistory : private juce::AudioProcessorListener
{
public:
    // `notEdits`: parameters whose changes are no edit of the sound (a switch that only tells the
    // host the state changed); they make no step and end no redo.
    EditHistory (juce::AudioProcessor& processor, std::vector<int> notEdits);
    ~EditHistory() override;

    static constexpr size_t maximumSteps = 200;

    bool canUndo() const noexcept { return ! undoSteps.empty(); }
    bool canRedo() const noexcept { return ! redoSteps.empty(); }
    size_t numUndoSteps() const noexcept { return undoSteps.size(); }

    // Puts the parameters of the last step back (or forward again), each inside a gesture of its
    // own so the host records it too. False when there is nothing to undo or redo.
    bool undo();
    bool redo();

    // Forgets every step: the host restored a state (a project opened, the host's own undo).
    // From any thread; a call off the message thread takes effect there at the next use.
    void clear();

    // A step that is no parameter change (the A/B copy overwriting a slot): what undo and redo
    // run. It ends any redo, as a parameter step does.
    void addStep (std::function<void()> undoAction, std::function<void()> redoAction);

    // The last step may take in the next one that changes the same parameters within `ms`
    // milliseconds: one step for a burst of mouse-wheel movements.
    void letLastStepGrowFor (int ms);

    // What the settings are, beside the parameters: the preset they came from and whether they
    // were changed since it was loaded or saved. Every step keeps the place before and after it,
    // and undo and redo put it back with the values, so the name in the bar and the modified dot
    // always belong to the settings they stand beside.
    struct Place
    {
        juce::var name, position;
        bool modified = false;
        bool operator== (const Place& other) const
        {
            return name == other.name && position == other.position && modified == other.modified;
        }
    };
    void setPlaceAccess (std::function<Place()> read, std::function<void (const Place&)> write);

    // Runs `action` (a preset load, which changes the parameters inside gestures and then the
    // preset's name and position) as one step, its place taken once the action is complete.
    void runAsOneStep (const std::function<void()>& action);

private:
    struct Change
    {
        int index;
        float before, after;
    };
    struct Step
    {
        std::vector<Change> changes;
        Place placeBefore, placeAfter;
        bool hasPlace = false;
        std::function<void()> undoAction, redoAction;
        juce::uint32 mergeableUntilMs = 0;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    void clearIfDue();
    void beginAction();
    Place currentPlace() const;
    std::vector<float> currentValues() const;
    void finishAction();
    bool apply (std::deque<Step>& from, std::deque<Step>& to, bool forward);

    juce::AudioProcessor& processor;
    std::deque<Step> undoSteps, redoSteps;
    std::vector<float> valuesAtStart;
    Place placeAtStart;
    std::function<Place()> readPlace;
    std::function<void (const Place&)> writePlace;
    const std::vector<int> notEdits;
    int openGestures = 0;
    bool applying = false, inWholeStep = false;
    std::atomic<bool> clearRequested { false };
};
