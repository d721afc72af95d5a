/*
 * Gives each panel test its own temporary home folder, a processor prepared for 48 kHz with
 * 512-sample blocks, and a panel sized 514 by 552; TearDown undoes all of it. The helpers act on
 * these from the test thread. set and get work in plain parameter units, play feeds a sine through
 * processBlock, and showOnScreen puts the panel in a desktop window. moveMouseTo puts the pointer
 * over a control. Tests that need a peer, hover or accessibility must call showOnScreen first.
 */
#include "PanelFixture.h"
#include "presets/PresetManager.h"
#include "support/PresetFolders.h"

#include <cstdlib>

namespace editor_testing
{
void Panel::SetUp()
{
    // The old HOME is kept so TearDown can restore it. A temporary file name is made a directory
    // and set as HOME, so whatever the processor resolves under "~" goes into a folder deleted at
    // the end.
    previousHome = juce::File ("~").getFullPathName();
    home = juce::File::createTempFile ("panel-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    // The panel's tests write the presets they need.
    testing_support::withoutTheFactoryBank (PresetManager::defaultPresetFolder());
    processor = std::make_unique<PluginProcessor>();
    processor->prepareToPlay (48000.0, 512);
    panel = std::make_unique<PluginGUI> (*processor);
    panel->setSize (514, 552);
    message_loop::runFor (50);
}

void Panel::TearDown()
{
    // Tests assign currentModifiers by hand, so it is cleared here so that no held key carries
    // into the next test. Menus are dismissed and the window is taken off the desktop before the
    // panel goes, and the panel is destroyed before the processor it was built on.
    juce::ModifierKeys::currentModifiers = {};
    juce::PopupMenu::dismissAllActiveMenus();
    if (panel != nullptr && panel->isOnDesktop())
        panel->removeFromDesktop();
    panel.reset();
    processor.reset();
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}

void Panel::play (float levelDb, int blocks)
{
    // Each block has two channels of 512 samples of sin(0.05·i) times the level's gain, about 0.5
    // for -6 dB. The sine starts again at i = 0 in every block.
    const auto gain = juce::Decibels::decibelsToGain (levelDb);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> block (2, 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                block.setSample (c, i, gain * (float) std::sin (0.05 * i));
        processor->processBlock (block, midi);
    }
}

void Panel::set (const juce::String& id, float plain)
{
    auto* p = processor->getValueTreeState().getParameter (id);
    // The plain value is mapped to 0..1 through the parameter's own range and sent as a host
    // change, so the processor's listeners hear of it.
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

float Panel::get (const juce::String& id)
{
    auto* p = processor->getValueTreeState().getParameter (id);
    // This is the inverse of set: the normalised value is mapped back to plain units, so a mix set
    // to 0.5 reads back 0.5.
    return p->convertFrom0to1 (p->getValue());
}

void Panel::showOnScreen()
{
    panel->setTopLeftPosition (20, 20);
    panel->addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    panel->setVisible (true);
    // The loop waits up to 100 rounds of 20 ms for the window to show, then runs 100 ms more so
    // the first paint and layout can happen.
    for (int wait = 0; wait < 100 && ! panel->isShowing(); ++wait)
        message_loop::runFor (20);
    message_loop::runFor (100);
}

void Panel::moveMouseTo (juce::Component& c)
{
    // The pointer is moved there on the display, and the window is told of the movement as its
    // X11 code tells it of a motion event: on a loaded machine the server may deliver that event
    // late, or never when the window was not mapped yet when the pointer moved.
    for (int wait = 0; wait < 500 && ! c.isMouseOver (false); ++wait)
    {
        const auto centre = c.getScreenBounds().getCentre();
        juce::Desktop::setMousePosition (centre);
        if (auto* peer = c.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (centre.toFloat()),
                                    juce::ModifierKeys::currentModifiers.withoutMouseButtons(), juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        message_loop::runFor (20);
    }
}

juce::MouseEvent mouseEventOn (juce::Component& c, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    // The position and the mouse-down position are both the centre of c in its own coordinates. c
    // is both the event and the originating component. Pressure and tilt are zero, there is one
    // click, and no drag.
    return { juce::Desktop::getInstance().getMainMouseSource(), c.getLocalBounds().getCentre().toFloat(), mods, 0, 0, 0, 0, 0,
             &c, &c, now, c.getLocalBounds().getCentre().toFloat(), now, 1, false };
}
} // namespace editor_testing
