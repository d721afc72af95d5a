/*
 * Records undo steps by listening to the processor's change gestures. The first gesture to open
 * takes a snapshot of every parameter value and of the place. The last to close compares that
 * snapshot with the current values and pushes one step holding the parameters that differ. Undo
 * and redo move a step between two deques and set each parameter inside its own gesture, while the
 * applying flag stops anything from being recorded. runAsOneStep wraps an action that makes many
 * gestures in one outer count, and addStep records a step made of callbacks instead of values. A
 * clear asked for from another thread is only flagged, then carried out at the next begin, addStep
 * or apply.
 */
#include "EditHistory.h"

#include <algorithm>

EditHistory::EditHistory (juce::AudioProcessor& p, std::vector<int> ignored) : processor (p), notEdits (std::move (ignored))
{
    processor.addListener (this);
}

EditHistory::~EditHistory()
{
    processor.removeListener (this);
}

std::vector<float> EditHistory::currentValues() const
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

void EditHistory::clear()
{
    // Off the message thread the deques are not touched; clearIfDue consumes the flag later on the
    // message thread.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        clearRequested.store (true);
        return;
    }
    clearRequested.store (false);
    undoSteps.clear();
    redoSteps.clear();
}

void EditHistory::clearIfDue()
{
    if (clearRequested.exchange (false))
    {
        undoSteps.clear();
        redoSteps.clear();
    }
}

void EditHistory::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int)
{
    // Gestures come from the editor, on the message thread; what undo and redo do themselves is
    // no new step.
    if (applying || ! juce::MessageManager::existsAndIsCurrentThread())
        return;
    // Overlapping gestures only count up; only the first one opens an action, so gestures on two
    // controls at once make one step.
    if (openGestures++ == 0)
        beginAction();
}

void EditHistory::beginAction()
{
    clearIfDue();
    // The snapshot is taken by parameter index, in the same order currentValues returns when
    // finishAction compares against it.
    valuesAtStart = currentValues();
    placeAtStart = currentPlace();
}

EditHistory::Place EditHistory::currentPlace() const
{
    return readPlace != nullptr ? readPlace() : Place {};
}

void EditHistory::setPlaceAccess (std::function<Place()> read, std::function<void (const Place&)> write)
{
    readPlace = std::move (read);
    writePlace = std::move (write);
}

void EditHistory::runAsOneStep (const std::function<void()>& action)
{
    // During undo or redo, or off the message thread, the action runs unrecorded, and the same
    // tests make the gesture listeners ignore its gestures.
    if (applying || ! juce::MessageManager::existsAndIsCurrentThread())
    {
        action();
        return;
    }
    // Holding a count of its own keeps the action's inner gesture ends from reaching zero and
    // finishing the step early.
    if (openGestures++ == 0)
        beginAction();
    {
        const juce::ScopedValueSetter<bool> whole (inWholeStep, true);
        action();
    }
    if (--openGestures == 0)
    {
        // inWholeStep is still set inside finishAction, so the place the load wrote is kept and
        // not marked modified.
        const juce::ScopedValueSetter<bool> whole (inWholeStep, true);
        finishAction();
    }
}

void EditHistory::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int)
{
    // An end with no open gesture is dropped, for instance the end of a gesture that began during
    // undo.
    if (applying || ! juce::MessageManager::existsAndIsCurrentThread() || openGestures == 0)
        return;
    if (--openGestures == 0)
        finishAction();
}

void EditHistory::finishAction()
{
    const auto now = currentValues();
    Step step;
    // Only indices present in both snapshots are compared, and parameters listed in notEdits never
    // enter a step.
    for (size_t i = 0; i < now.size() && i < valuesAtStart.size(); ++i)
        if (now[i] != valuesAtStart[i] && std::find (notEdits.begin(), notEdits.end(), (int) i) == notEdits.end())
            step.changes.push_back ({ (int) i, valuesAtStart[i], now[i] });
    step.placeBefore = placeAtStart;
    step.placeAfter = currentPlace();
    // An edit of a value leaves the settings modified, whatever the dot shows yet (it lights a
    // moment later); a whole step (a load) has set its place itself.
    if (! step.changes.empty() && ! inWholeStep)
        step.placeAfter.modified = true;
    step.hasPlace = readPlace != nullptr;
    // A step with no value change is still kept when the place moved, for instance a load whose
    // values match the old ones but whose name differs.
    if (step.changes.empty() && (! step.hasPlace || step.placeBefore == step.placeAfter))
        return;

    redoSteps.clear();

    // A burst of wheel movements on one control is one step.
    if (! undoSteps.empty())
    {
        auto& last = undoSteps.back();
        // Merging needs the same parameters in the same order. After letLastStepGrowFor (300), a
        // wheel step on the same control within 300 ms only replaces the after values and keeps
        // the first before values. The window then closes, so just one further step is absorbed.
        const bool sameParameters = ! last.changes.empty() && ! step.changes.empty() && std::equal (last.changes.begin(), last.changes.end(), step.changes.begin(), step.changes.end(),
                                                [] (const Change& a, const Change& b) { return a.index == b.index; });
        if (sameParameters && juce::Time::getMillisecondCounter() < last.mergeableUntilMs)
        {
            for (size_t i = 0; i < last.changes.size(); ++i)
                last.changes[i].after = step.changes[i].after;
            last.placeAfter = step.placeAfter;
            last.mergeableUntilMs = 0;
            return;
        }
    }

    undoSteps.push_back (std::move (step));
    // Once more than 200 steps are kept, the oldest are dropped from the front.
    while (undoSteps.size() > maximumSteps)
        undoSteps.pop_front();
}

void EditHistory::addStep (std::function<void()> undoAction, std::function<void()> redoAction)
{
    clearIfDue();
    redoSteps.clear();
    Step step;
    step.undoAction = std::move (undoAction);
    step.redoAction = std::move (redoAction);
    undoSteps.push_back (std::move (step));
    while (undoSteps.size() > maximumSteps)
        undoSteps.pop_front();
}

void EditHistory::letLastStepGrowFor (int ms)
{
    if (! undoSteps.empty())
        undoSteps.back().mergeableUntilMs = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, ms);
}

bool EditHistory::undo()
{
    return apply (undoSteps, redoSteps, false);
}

bool EditHistory::redo()
{
    return apply (redoSteps, undoSteps, true);
}

bool EditHistory::apply (std::deque<Step>& from, std::deque<Step>& to, bool forward)
{
    clearIfDue();
    // Refused while a gesture is open, so a step is never replayed in the middle of an action
    // being recorded.
    if (from.empty() || openGestures > 0)
        return false;

    auto step = std::move (from.back());
    from.pop_back();
    // A step that was undone or redone can never absorb a later edit.
    step.mergeableUntilMs = 0;

    const auto& parameters = processor.getParameters();
    // With applying set, the gesture listeners ignore the gestures below, so replaying a step
    // records nothing new.
    const juce::ScopedValueSetter<bool> quiet (applying, true);
    for (const auto& c : step.changes)
    {
        if (auto* parameter = parameters[c.index])
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (forward ? c.after : c.before);
            parameter->endChangeGesture();
        }
    }
    if (auto& action = forward ? step.redoAction : step.undoAction)
        action();
    if (step.hasPlace && writePlace != nullptr)
        writePlace (forward ? step.placeAfter : step.placeBefore);
    // The step moves to the other deque unchanged, so a redo after an undo reapplies the same
    // values.
    to.push_back (std::move (step));
    return true;
}
