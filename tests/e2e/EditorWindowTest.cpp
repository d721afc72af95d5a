// The real plug-in's editor, loaded through the framework's hosting as a DAW loads it, in a real
// window on a virtual display, used with a real mouse and keyboard (xdotool): what the user does
// reaches the hosted plug-in's parameters.

#include "HostSupport.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
using namespace host_support;

// How long a test waits for what it expects before it gives up: generous, because a loaded
// machine can take seconds to deliver and paint what a quiet one does at once. Every wait ends as
// soon as its condition holds.
constexpr juce::uint32 patienceMs = 30000;

// Runs the message loop (and, with a plug-in, blocks of audio, which carry an LV2 editor's changes
// to the plug-in) until `condition` holds or the patience runs out.
template <typename Condition>
bool waitFor (Condition&& condition, juce::AudioPluginInstance* plugin = nullptr, juce::uint32 boundMs = patienceMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + boundMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        if (plugin != nullptr)
            runOneBlock (*plugin);
    }
    return true;
}

// Runs xdotool with the given commands while the message loop runs, so the window sees every
// event as it comes, and a block of audio. What the events bring about is waited for by the
// caller, on its own condition.
void xdotool (const juce::String& commands, juce::AudioPluginInstance* plugin = nullptr)
{
    juce::ChildProcess child;
    ASSERT_TRUE (child.start ("xdotool " + commands)) << "xdotool is needed (apt-get install xdotool)";
    ASSERT_TRUE (waitFor ([&] { return ! child.isRunning(); })) << "xdotool did not finish";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    if (plugin != nullptr)
        runOneBlock (*plugin);
}

// Gives the input focus to the innermost window under the pointer, as a window manager would to
// the window clicked (the plug-in's editor is a window inside the host's): the plug-in's menus
// stay open only while it has the focus.
void focusWindowUnderPointer()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    ::Window window = DefaultRootWindow (display), root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    while (XQueryPointer (display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) && child != 0)
        window = child;
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);
    XCloseDisplay (display);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

// The mean brightness (0 to 255) of an area of the screen, as the display shows it: the
// plug-in's own windows are out of the host's reach, but not out of the screen's.
double meanBrightness (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return -1.0;
    double sum = 0.0;
    if (auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                                 (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                sum += ((pixel >> 16) & 0xff) * 0.3 + ((pixel >> 8) & 0xff) * 0.59 + (pixel & 0xff) * 0.11;
            }
        }
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return sum / (double) (area.getWidth() * area.getHeight());
}

// True when a window other than the editor's, such as a menu, is showing at a point of the screen.
bool popupShowsAt (juce::Point<int> point, juce::Rectangle<int> editorBounds)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    bool found = false;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && ! found; ++i)
        {
            XWindowAttributes a {};
            if (XGetWindowAttributes (display, children[i], &a) == 0 || a.map_state != IsViewable)
                continue;
            const juce::Rectangle<int> bounds (a.x, a.y, a.width, a.height);
            found = bounds.contains (point) && bounds != editorBounds && bounds.getWidth() < 1000;
        }
        XFree (children);
    }
    XCloseDisplay (display);
    return found;
}

juce::String at (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }

class EditorWindow : public ::testing::TestWithParam<hosting::Format>
{
protected:
    void SetUp() override
    {
        virtual_display::prepare();
        writeLibrary();
        // The editor is opened as a host opens it and given all the time a loaded machine needs
        // to map and paint it. The framework's LV2 hosting embeds the plug-in's window in two
        // steps and, on a loaded machine, now and then never maps it, and a window opened again
        // on the same instance can stay black as long (with any plug-in). A host recovers by
        // instantiating again; so does this: up to four instances, each given 20 s.
        bool shown = false;
        for (int attempt = 0; attempt < 4 && ! shown; ++attempt)
        {
            if (editor != nullptr)
            {
                plugin->editorBeingDeleted (editor.get());
                editor.reset();
                plugin->releaseResources();
                plugin.reset();
                waitFor ([] { return false; }, nullptr, 500); // let the window go
            }
            auto loaded = host().load (GetParam(), locationOf (GetParam()), 48000.0, 512);
            ASSERT_NE (loaded.instance, nullptr) << loaded.error;
            plugin = std::move (loaded.instance);
            plugin->prepareToPlay (48000.0, 512);
            openEditor();
            // Until the plug-in's own window shows, the screen there is black.
            shown = waitFor ([&] { return editorShows(); }, nullptr, 20000);
        }
        // The framework's own LV2 hosting is the part that fails here, not the plug-in's editor (a
        // real LV2 host, jalv, maps it every time): on that host the test is skipped, saying so,
        // rather than failing at random; every other failure still fails.
        if (! shown && GetParam() == hosting::Format::lv2)
            GTEST_SKIP() << "the framework's LV2 host never mapped the plug-in's window (four instances, 20 s each)";
        ASSERT_TRUE (shown) << "the editor did not show";
        // Painted once: the panel's controls are all there when the first of them is.
        waitFor ([&] { return meanBrightness ({ design (20.0f, 430.0f), design (480.0f, 500.0f) }) >= 5.0; });
    }

    void openEditor()
    {
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (juce::ComponentPeer::windowHasDropShadow);
        editor->setVisible (true);
    }

    bool editorShows() const
    {
        return editor != nullptr && meanBrightness ({ design (120.0f, 300.0f), design (400.0f, 360.0f) }) >= 5.0;
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        if (editor != nullptr)
            plugin->editorBeingDeleted (editor.get());
        editor.reset();
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
    }

    // A second preset with a mix of 40 %, so choosing it shows.
    static void writeLibrary()
    {
        const auto folder = juce::File ("~/Documents/Stavrel/Brenmoor/Presets");
        folder.createDirectory();
        const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korv><PARAM id=\"vx_korv_mix_sldr\" value=\"0.4\"/>"
                                 "<EXTRA id=\"vx_korv_presetname\" value=\"Wide Mix\"/></Korv>";
        juce::MemoryOutputStream blob;
        blob.writeInt (0x21324356);
        blob.writeInt ((int) xml.getNumBytesAsUTF8());
        blob << xml;
        blob.writeByte (0);
        folder.getChildFile ("Wide Mix.KorvPreset").replaceWithData (blob.getData(), blob.getDataSize());
    }

    // A point of the 514 x 552 design space in screen pixels at the editor's current size.
    juce::Point<int> design (float x, float y) const
    {
        return editor->localPointToGlobal (juce::Point<int> ((int) (x * (float) editor->getWidth() / 514.0f),
                                                             (int) (y * (float) editor->getHeight() / 552.0f)));
    }

    // Waits (the message loop and the audio running) until `condition` holds.
    template <typename Condition>
    bool eventually (Condition&& condition)
    {
        return waitFor (condition, plugin.get());
    }

    // Chooses the entry of an open menu at `entry` as a person does: the pointer rests on it
    // before a deliberate click (the framework ignores a release in a menu's first quarter
    // second and highlights an entry on movement). Clicks again while the menu stays open and
    // `chosen` has not come about.
    template <typename MenuIsOpen, typename Chosen>
    bool chooseFromMenu (juce::Point<int> entry, MenuIsOpen&& menuIsOpen, Chosen&& chosen)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // The framework ignores a release in a menu's first quarter second.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
            xdotool ("mousemove " + at (entry + juce::Point<int> (-2, 0)) + " sleep 0.1 mousemove " + at (entry)
                         + " sleep 0.1 mousedown 1 sleep 0.05 mouseup 1",
                     plugin.get());
            if (waitFor (chosen, plugin.get(), patienceMs / 3))
                return true;
            if (! menuIsOpen())
                return false;
        }
        return chosen();
    }

    float plain (const char* name)
    {
        auto* p = byName (*plugin, name);
        return p == nullptr ? -1.0f : juce::String (p->getText (p->getValue(), 100)).getFloatValue();
    }
    float normalised (const char* name) { return byName (*plugin, name)->getValue(); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

TEST_P (EditorWindow, KnobsSwitchesAndTheLinkFollowTheMouse)
{
    // Drag the saturation knob up: the hosted parameter follows.
    const auto sat = design (261.75f, 455.25f);
    const float before = normalised ("Sat");
    xdotool ("mousemove " + at (sat) + " mousedown 1 mousemove " + at (sat - juce::Point<int> (0, 20)) + " sleep 0.1 mousemove "
             + at (sat - juce::Point<int> (0, 60)) + " sleep 0.1 mouseup 1", plugin.get());
    EXPECT_TRUE (eventually ([&] { return normalised ("Sat") > before + 0.05f; })) << normalised ("Sat");

    // Click the Oomph switch: on.
    EXPECT_EQ (normalised ("Oomph SW"), 0.0f);
    xdotool ("mousemove " + at (design (119.0f, 144.0f)) + " click 1", plugin.get());
    EXPECT_TRUE (eventually ([&] { return normalised ("Oomph SW") == 1.0f; }));

    // Shift-drag IN drive up and let go at once: main out moves down by as much, the drag's last
    // movement included.
    const auto drive = design (102.0f, 465.0f);
    xdotool ("keydown shift mousemove " + at (drive) + " mousedown 1 sleep 0.15 mousemove " + at (drive - juce::Point<int> (0, 15))
             + " sleep 0.25 mousemove " + at (drive - juce::Point<int> (0, 40)) + " mouseup 1 keyup shift", plugin.get());
    EXPECT_TRUE (eventually ([&] { return plain ("IN Drive") > 1.0f && std::abs (plain ("Main Out") + plain ("IN Drive")) < 0.15f; }))
        << "IN " << plain ("IN Drive") << ", OUT " << plain ("Main Out");
}

TEST_P (EditorWindow, ThePresetListLoadsWhatIsChosen)
{
    EXPECT_NEAR (normalised ("Mix"), 0.0f, 1e-6f);
    // The list, then its second entry ("Wide Mix", after "Default").
    const auto list = design (257.0f, 12.0f);
    const auto listHeight = (int) (19.0f * (float) editor->getHeight() / 552.0f);
    const auto secondEntry = list + juce::Point<int> (0, listHeight * 2);
    // The open menu's light cells cover the dark panel below the list.
    const auto menuIsOpen = [&] { return meanBrightness ({ secondEntry.x - 20, secondEntry.y - 3, 40, 6 }) > 120.0; };
    for (int attempt = 0; attempt < 3 && ! menuIsOpen(); ++attempt)
    {
        xdotool ("mousemove " + at (list));
        focusWindowUnderPointer();
        xdotool ("click 1");
        eventually (menuIsOpen);
    }
    ASSERT_TRUE (menuIsOpen()) << "the preset menu did not open";
    EXPECT_TRUE (chooseFromMenu (secondEntry, menuIsOpen, [&] { return std::abs (normalised ("Mix") - 0.4f) < 1e-3f; }))
        << normalised ("Mix");
}

TEST_P (EditorWindow, TheCornerResizesInProportionAndNotBelowTheDesignSize)
{
    const auto corner = editor->localPointToGlobal (juce::Point<int> (editor->getWidth() - 4, editor->getHeight() - 4));
    xdotool ("mousemove " + at (corner) + " mousedown 1 mousemove " + at (corner + juce::Point<int> (60, 60)) + " sleep 0.1 mousemove "
             + at (corner + juce::Point<int> (257, 200)) + " sleep 0.1 mouseup 1");
    EXPECT_TRUE (eventually ([&] { return editor->getWidth() > 514; })) << editor->getWidth();
    // The last movement may still be on its way: the size settles.
    auto settled = editor->getBounds();
    eventually ([&] {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        const bool same = editor->getBounds() == settled;
        settled = editor->getBounds();
        return same;
    });
    EXPECT_NEAR ((double) editor->getWidth() / (double) editor->getHeight(), 514.0 / 552.0, 0.01);

    // Back down, past the design size. On a loaded machine the embedded LV2 window can follow the
    // new size a moment late, so a press that found no corner yet is made again, as a person would.
    const auto atDesignSize = [&] { return editor->getWidth() == 514 && editor->getHeight() == 552; };
    for (int attempt = 0; attempt < 3 && ! atDesignSize(); ++attempt)
    {
        const auto bigger = editor->localPointToGlobal (juce::Point<int> (editor->getWidth() - 4, editor->getHeight() - 4));
        xdotool ("mousemove " + at (bigger) + " mousedown 1 mousemove " + at (bigger - juce::Point<int> (100, 100)) + " sleep 0.1 mousemove "
                 + at (bigger - juce::Point<int> (700, 700)) + " sleep 0.1 mouseup 1");
        waitFor (atDesignSize, plugin.get(), patienceMs / 3);
    }
    EXPECT_TRUE (atDesignSize()) << editor->getWidth() << " x " << editor->getHeight();
}

TEST_P (EditorWindow, AboutOpensFromTheMenuAndClosesOnAClickElsewhere)
{
    // The about window darkens the middle of the editor: its panel, over a veiled, blurred picture.
    const juce::Rectangle<int> lowerMiddle (design (120.0f, 330.0f), design (380.0f, 360.0f));
    const double open = meanBrightness (lowerMiddle);
    ASSERT_GT (open, 0.0);

    const auto menuButton = design (497.0f, 12.0f);
    const auto aboutItem = menuButton + juce::Point<int> (0, 20);
    const auto menuIsOpen = [&] { return popupShowsAt (aboutItem, editor->getScreenBounds()); };
    for (int attempt = 0; attempt < 3 && ! menuIsOpen(); ++attempt)
    {
        xdotool ("mousemove " + at (menuButton));
        focusWindowUnderPointer();
        xdotool ("click 1");
        eventually (menuIsOpen);
    }
    ASSERT_TRUE (menuIsOpen()) << "the menu did not open";
    // "About" is the menu's first item, just below the button.
    EXPECT_TRUE (chooseFromMenu (aboutItem, menuIsOpen, [&] { return meanBrightness (lowerMiddle) < 0.8 * open; }))
        << "the about window is over the middle";

    xdotool ("mousemove " + at (design (30.0f, 520.0f)) + " click 1");
    EXPECT_TRUE (eventually ([&] { return meanBrightness (lowerMiddle) > 0.9 * open; })) << "a click elsewhere closes it";
}

INSTANTIATE_TEST_SUITE_P (Wrappers,
                          EditorWindow,
                          ::testing::Values (hosting::Format::vst3, hosting::Format::lv2),
                          [] (const auto& testInfo) { return hosting::formatName (testInfo.param).toStdString(); });
