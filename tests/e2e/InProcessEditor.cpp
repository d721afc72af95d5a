/*
 * Loads the plug-in through the shared host at 48 kHz with 512-sample blocks and shows its editor
 * as a desktop window at the screen's top left. The tests' queries read the instance's parameters
 * directly. pump runs 20 ms of the message loop and then one audio block, so edits made in the
 * window reach the processor. As the processor's listener, the class counts gesture begins and
 * ends per parameter index, which touches and touching read. The destructor closes menus, then the
 * editor, then the listener, then the instance.
 */
#include "InProcessEditor.h"
#include "HostSupport.h"

#include <cmath>
#include <limits>

using namespace host_support;

InProcessEditor::InProcessEditor (hosting::Format format, juce::String& error)
{
    auto loaded = host().load (format, locationOf (format), 48000.0, 512);
    plugin = std::move (loaded.instance);
    // On a failed load the constructor returns with plugin null, and every query then gives NaN,
    // empty or zero instead of using it.
    if (plugin == nullptr)
    {
        error = loaded.error;
        return;
    }
    plugin->prepareToPlay (48000.0, 512);
    plugin->addListener (this);
    editor.reset (plugin->createEditorIfNeeded());
    if (editor == nullptr)
    {
        error = "the plug-in made no editor";
        return;
    }
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    editor->setVisible (true);
}

InProcessEditor::~InProcessEditor()
{
    juce::PopupMenu::dismissAllActiveMenus();
    // editor is set only after plugin is, so plugin is valid wherever editor is not null.
    if (editor != nullptr)
        plugin->editorBeingDeleted (editor.get());
    editor.reset();
    if (plugin != nullptr)
    {
        plugin->removeListener (this);
        plugin->releaseResources();
    }
    plugin.reset();
    // Let the window go before anything else opens.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}

juce::Rectangle<int> InProcessEditor::screenBounds()
{
    return editor != nullptr && editor->isOnDesktop() ? editor->getScreenBounds() : juce::Rectangle<int>();
}

void InProcessEditor::pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    if (plugin != nullptr)
        runOneBlock (*plugin);
}

float InProcessEditor::decibels (const juce::String& name)
{
    // A gain's text is its value in dB.
    auto* p = plugin != nullptr ? byName (*plugin, name) : nullptr;
    // getFloatValue reads the number at the start of the parameter's text. The result is NaN only
    // when no parameter has this name.
    return p == nullptr ? std::numeric_limits<float>::quiet_NaN() : juce::String (p->getText (p->getValue(), 100)).getFloatValue();
}

float InProcessEditor::normalised (const juce::String& name)
{
    auto* p = plugin != nullptr ? byName (*plugin, name) : nullptr;
    return p == nullptr ? std::numeric_limits<float>::quiet_NaN() : p->getValue();
}

juce::String InProcessEditor::valueType (const juce::String& name)
{
    auto* p = plugin != nullptr ? byName (*plugin, name) : nullptr;
    if (p == nullptr)
        return {};
    return p->isBoolean() ? "boolean" : p->isDiscrete() ? "integer" : "float";
}

void InProcessEditor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // operator[] creates a missing entry at zero, so the first gesture on an index starts its
    // count.
    ++open[index];
}

void InProcessEditor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    --open[index];
    ++ended[index];
}

int InProcessEditor::touches (const juce::String& name)
{
    auto* p = plugin != nullptr ? byName (*plugin, name) : nullptr;
    // A parameter that has never had a gesture reads 0, because operator[] inserts a zero.
    return p == nullptr ? 0 : ended[p->getParameterIndex()];
}

bool InProcessEditor::touching (const juce::String& name)
{
    auto* p = plugin != nullptr ? byName (*plugin, name) : nullptr;
    return p != nullptr && open[p->getParameterIndex()] > 0;
}
