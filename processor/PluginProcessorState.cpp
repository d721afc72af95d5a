// The state blob: the "Korv" tree inside the framework's binary XML container, and the EXTRA
// values kept beside the parameters.

#include "PluginProcessor.h"
#include "utilities/StateNumber.h"
#include "presets/PresetFile.h"

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);
    // copyState writes every parameter's value into the tree under the state lock first.
    const auto state = valueTreeState.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A state the host restores (a project, the host's own undo) is no step of the editor's.
    if (restoreState (data, sizeInBytes, false))
        editHistory.clear();
}

void PluginProcessor::loadStateAsEdit (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes, true);
}

bool PluginProcessor::restoreState (const void* data, int sizeInBytes, bool asEdit)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;

    const auto xml = PresetFile::decode (data, (size_t) sizeInBytes);
    if (xml == nullptr)
        return false;

    if (! xml->getTagName().equalsIgnoreCase (valueTreeState.state.getType().toString()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    std::vector<juce::RangedAudioParameter*> changing;
    {
        const juce::ScopedLock lock (stateLock);
        keepValuesMissingFrom (tree);
        // An edit tells the host of each parameter it changes inside a gesture of its own, all
        // begun before the first value moves and ended once the whole state is in.
        if (asEdit)
            changing = parametersChangedBy (tree);
    }
    for (auto* parameter : changing)
        parameter->beginChangeGesture();
    {
        const juce::ScopedLock lock (stateLock);
        valueTreeState.replaceState (tree);
        clearUndoHistory();
    }
    for (auto* parameter : changing)
        parameter->endChangeGesture();
    return true;
}

std::vector<juce::RangedAudioParameter*> PluginProcessor::parametersChangedBy (const juce::ValueTree& tree) const
{
    std::vector<juce::RangedAudioParameter*> changed;
    for (const auto& id : parameterIds)
    {
        auto* parameter = valueTreeState.getParameter (id);
        const auto child = tree.getChildWithProperty ("id", id);
        if (parameter == nullptr || ! child.isValid())
            continue;
        const float target = parameter->convertTo0to1 ((float) (double) child.getProperty ("value"));
        if (target != parameter->getValue())
            changed.push_back (parameter);
    }
    return changed;
}

void PluginProcessor::clearUndoHistory()
{
    // The undo manager belongs to the message thread, where the parameter tree's own timer also
    // writes through it; a host that restores state from another thread leaves the clearing to
    // the next message-thread visit of the tree.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        undoHistoryNeedsClearing.store (false);
        undoManager.clearUndoHistory();
    }
    else
    {
        undoHistoryNeedsClearing.store (true);
    }
}

void PluginProcessor::clearUndoHistoryIfDue()
{
    if (undoHistoryNeedsClearing.exchange (false))
        undoManager.clearUndoHistory();
}

void PluginProcessor::keepValuesMissingFrom (juce::ValueTree& tree) const
{
    // A parameter the stored tree does not give a usable value keeps its current one, and that
    // value is written into the tree, so older or partial blobs never reset controls they do not
    // mention.
    static const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");

    for (const auto& id : parameterIds)
    {
        const double current = valueTreeState.getRawParameterValue (id)->load();

        // The parameter tree takes a parameter's value from the first child carrying its id,
        // whatever that child's type; a second one added beside it would be dead and would grow
        // by one at every restore.
        auto first = tree.getChildWithProperty (idKey, id);
        if (! first.isValid())
        {
            first = juce::ValueTree (paramType);
            first.setProperty (idKey, id, nullptr);
            tree.appendChild (first, nullptr);
        }

        // A value that is not a finite number (a damaged or hand-edited blob) would reach the
        // audio as NaN: it counts as missing. A number stored as text is handed on as a number.
        // Repeats of the id (which the parameter tree may also listen to) get the same treatment.
        const double value = StateNumber::finiteValue (first.getProperty (valueKey)).value_or (current);
        first.setProperty (valueKey, value, nullptr);
        for (auto child : tree)
            if (child != first && child.getProperty (idKey) == juce::var (id))
                child.setProperty (valueKey, StateNumber::finiteValue (child.getProperty (valueKey)).value_or (value), nullptr);
    }
}

juce::var PluginProcessor::getEXTRAState (juce::String id, juce::String treeType)
{
    const juce::ScopedLock lock (stateLock);
    const auto& state = valueTreeState.state;

    if (treeType.isEmpty() || ! state.getChildWithName (juce::Identifier (treeType)).isValid())
        return Globals::InvalidTree;

    for (const auto& child : state)
        if (child.getType().toString().equalsIgnoreCase (treeType)
            && child.getProperty ("id").toString().equalsIgnoreCase (id))
            return child.getProperty ("value");

    return Globals::InvalidTree;
}

void PluginProcessor::setEXTRAState (juce::var value, juce::String id, juce::String treeType)
{
    if (treeType.isEmpty())
        return;

    const juce::ScopedLock lock (stateLock);
    clearUndoHistoryIfDue();
    auto& state = valueTreeState.state;
    bool matched = false;

    for (auto child : state)
    {
        if (child.getType().toString().equalsIgnoreCase (treeType)
            && child.getProperty ("id").toString().equalsIgnoreCase (id))
        {
            child.setProperty ("value", value, &undoManager);
            matched = true;
        }
    }

    if (matched)
        return;

    juce::ValueTree child { juce::Identifier (treeType) };
    child.setProperty ("id", id, &undoManager);
    child.setProperty ("value", value, &undoManager);
    state.appendChild (child, &undoManager);
}
