// The render tool runs without a display: it links the processor without the editor's layer, and
// its processor makes no editor.

#include "processor/PluginProcessor.h"

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return nullptr;
}
