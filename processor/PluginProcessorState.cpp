// The state blob: the "Korv" tree inside the framework's binary XML container, and the EXTRA
// values kept beside the parameters.

#include "PluginProcessor.h"

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState writes every parameter's value into the tree under the state lock first.
    const auto state = valueTreeState.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    if (! xml->getTagName().equalsIgnoreCase (valueTreeState.state.getType().toString()))
        return;

    valueTreeState.replaceState (juce::ValueTree::fromXml (*xml));
    undoManager.clearUndoHistory();
}

juce::var PluginProcessor::getEXTRAState (juce::String id, juce::String treeType)
{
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
