// The processor's editor. The processor's layer, below the editor's, only declares this: it is
// compiled into each program that has the editor (the plug-in, the tests, the tools that show it),
// so that the processor never reaches up into the editor.

#include "PluginEditor.h"

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}
