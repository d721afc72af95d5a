// The real plug-in's editor in a real window on a virtual display, used with a real mouse and
// keyboard (xdotool), in a host as a user has it: the VST3 and the LV2 loaded through the
// framework's hosting, as a DAW built on it loads them (the LV2's editor embedded in the host's
// window, its edits sent as port writes). What the user does reaches the hosted plug-in's
// parameters.

#include "HostSupport.h"
#include "InProcessEditor.h"
#include "Screen.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

namespace
{
// How long a test waits for what it expects before it gives up: generous, because a loaded
// machine can take seconds to deliver and paint what a quiet one does at once. Every wait ends as
// soon as its condition holds.
constexpr juce::uint32 patienceMs = 30000;

juce::String at (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }

class EditorWindow : public ::testing::TestWithParam<hosting::Format>
{
protected:
    void SetUp() override
    {
        virtual_display::prepare();
        writeLibrary();
        juce::String error;
        session = std::make_unique<InProcessEditor> (GetParam(), error);
        ASSERT_TRUE (error.isEmpty()) << error;
        // Until the plug-in's own window shows, the screen there is black; a host starting on a
        // loaded machine is given twice the usual patience.
        ASSERT_TRUE (waitFor ([&] { return editorShows(); }, 2 * patienceMs)) << "the editor did not show";
        // Painted once: the panel's controls are all there when the first of them is.
        waitFor ([&] { return screen::meanBrightness ({ design (20.0f, 430.0f), design (480.0f, 500.0f) }) >= 5.0; });
    }

    void TearDown() override { session.reset(); }

    bool editorShows()
    {
        return ! session->screenBounds().isEmpty() && screen::meanBrightness ({ design (120.0f, 300.0f), design (400.0f, 360.0f) }) >= 5.0;
    }

    // A preset with a mix of 40 %, so choosing it shows; its name sorts first after "Default",
    // before the factory bank's.
    static void writeLibrary()
    {
        const auto folder = juce::File ("~/Documents/Stavrel/Brenmoor/Presets");
        folder.createDirectory();
        const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korv><PARAM id=\"vx_korv_mix_sldr\" value=\"0.4\"/>"
                                 "<EXTRA id=\"vx_korv_presetname\" value=\"A Wide Mix\"/></Korv>";
        juce::MemoryOutputStream blob;
        blob.writeInt (0x21324356);
        blob.writeInt ((int) xml.getNumBytesAsUTF8());
        blob << xml;
        blob.writeByte (0);
        folder.getChildFile ("A Wide Mix.KorvPreset").replaceWithData (blob.getData(), blob.getDataSize());
    }

    juce::Rectangle<int> bounds() { return session->screenBounds(); }

    // A point of the 514 x 552 design space in screen pixels at the editor's current size.
    juce::Point<int> design (float x, float y)
    {
        const auto b = bounds();
        return b.getPosition() + juce::Point<int> ((int) (x * (float) b.getWidth() / 514.0f), (int) (y * (float) b.getHeight() / 552.0f));
    }

    // Lets the host run (its message loop, its audio) until `condition` holds or the bound runs out.
    template <typename Condition>
    bool waitFor (Condition&& condition, juce::uint32 boundMs = patienceMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + boundMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return condition();
            session->pump();
        }
        return true;
    }

    // Runs xdotool with the given commands while the host runs, so the window sees every event as
    // it comes. What the events bring about is waited for by the caller, on its own condition.
    void xdotool (const juce::String& commands)
    {
        juce::ChildProcess child;
        ASSERT_TRUE (child.start ("xdotool " + commands)) << "xdotool is needed (apt-get install xdotool)";
        ASSERT_TRUE (waitFor ([&] { return ! child.isRunning(); })) << "xdotool did not finish";
        session->pump();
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
            const auto rested = juce::Time::getMillisecondCounter() + 300;
            waitFor ([&] { return juce::Time::getMillisecondCounter() > rested; });
            xdotool ("mousemove " + at (entry + juce::Point<int> (-2, 0)) + " sleep 0.1 mousemove " + at (entry)
                     + " sleep 0.1 mousedown 1 sleep 0.05 mouseup 1");
            if (waitFor (chosen, patienceMs / 3))
                return true;
            if (! menuIsOpen())
                return false;
        }
        return chosen();
    }

    float normalised (const char* name) { return session->normalised (name); }
    float decibels (const char* name) { return session->decibels (name); }

    std::unique_ptr<HostedEditor> session;
};
} // namespace

TEST_P (EditorWindow, KnobsSwitchesAndTheLinkFollowTheMouse)
{
    // Drag the saturation knob up: the hosted parameter follows.
    const auto sat = design (261.75f, 455.25f);
    const float before = normalised ("Sat");
    xdotool ("mousemove " + at (sat) + " mousedown 1 mousemove " + at (sat - juce::Point<int> (0, 20)) + " sleep 0.1 mousemove "
             + at (sat - juce::Point<int> (0, 60)) + " sleep 0.1 mouseup 1");
    EXPECT_TRUE (waitFor ([&] { return normalised ("Sat") > before + 0.05f; })) << normalised ("Sat");

    // Click the Oomph switch: on.
    EXPECT_EQ (normalised ("Oomph SW"), 0.0f);
    xdotool ("mousemove " + at (design (119.0f, 144.0f)) + " click 1");
    EXPECT_TRUE (waitFor ([&] { return normalised ("Oomph SW") == 1.0f; }));

    // An LV2 host hears a switch as a toggle and a knob as a float, and each edit as a port
    // write inside a touch of the control (what a host records automation from).
    if (GetParam() == hosting::Format::lv2)
    {
        EXPECT_EQ (session->valueType ("Oomph SW"), "boolean");
        EXPECT_EQ (session->valueType ("Sat"), "float");
        EXPECT_TRUE (waitFor ([&] { return session->touches ("Sat") >= 1 && session->touches ("Oomph SW") >= 1; }))
            << "the drag and the click each reach the host inside a touch";
        EXPECT_FALSE (session->touching ("Sat"));
    }

    // Shift-drag IN drive up and let go at once: main out moves down by as much, the drag's last
    // movement included.
    const auto drive = design (102.0f, 465.0f);
    xdotool ("keydown shift mousemove " + at (drive) + " mousedown 1 sleep 0.15 mousemove " + at (drive - juce::Point<int> (0, 15))
             + " sleep 0.25 mousemove " + at (drive - juce::Point<int> (0, 40)) + " mouseup 1 keyup shift");
    EXPECT_TRUE (waitFor ([&] { return decibels ("IN Drive") > 1.0f && std::abs (decibels ("Main Out") + decibels ("IN Drive")) < 0.15f; }))
        << "IN " << decibels ("IN Drive") << ", OUT " << decibels ("Main Out");
}

TEST_P (EditorWindow, CtrlZAndCtrlShiftZTakeBackAndRedoWhatTheMouseDid)
{
    if (GetParam() == hosting::Format::lv2)
        // The framework's LV2 host keeps the keys on a window of its own (its XEmbed key proxy)
        // and passes none to a foreign editor; GTK hosts (jalv, Ardour, through suil) do.
        GTEST_SKIP() << "the framework's LV2 host passes no keys to an embedded editor";
    // A click on the Oomph switch, then the keys, with the pointer still over the window.
    xdotool ("mousemove " + at (design (119.0f, 144.0f)) + " click 1");
    ASSERT_TRUE (waitFor ([&] { return normalised ("Oomph SW") == 1.0f; }));
    xdotool ("key ctrl+z");
    EXPECT_TRUE (waitFor ([&] { return normalised ("Oomph SW") == 0.0f; })) << "Ctrl+Z undoes the click";
    xdotool ("key ctrl+shift+z");
    EXPECT_TRUE (waitFor ([&] { return normalised ("Oomph SW") == 1.0f; })) << "Ctrl+Shift+Z redoes it";
}

TEST_P (EditorWindow, TheKeyboardMovesTheFocusAndTurnsWhatHasIt)
{
    if (GetParam() == hosting::Format::lv2)
        // The framework's LV2 host keeps the keys on a window of its own (its XEmbed key proxy)
        // and passes none to a foreign editor; GTK hosts (jalv, Ardour, through suil) do.
        GTEST_SKIP() << "the framework's LV2 host passes no keys to an embedded editor";
    // A click on the logo gives the editor the keyboard; Tab then reaches the controls in the
    // panel's order: Bypass first, the Oomph fader tenth, IN drive 25th, the OS type box 30th.
    const auto tabs = [] (int n) { return "key --delay 30 " + juce::String::repeatedString ("Tab ", n); };
    xdotool ("mousemove " + at (design (250.0f, 50.0f)) + " click 1");
    xdotool ("key Tab key space");
    EXPECT_TRUE (waitFor ([&] { return normalised ("Bypass") == 1.0f; })) << "Space switches the focused Bypass";
    xdotool ("key space");
    EXPECT_TRUE (waitFor ([&] { return normalised ("Bypass") == 0.0f; }));

    xdotool (tabs (9) + " key Up key Page_Up");
    EXPECT_TRUE (waitFor ([&] { return std::abs (normalised ("Oomph Attn") - 0.11f) < 0.001f; })) << normalised ("Oomph Attn");

    xdotool (tabs (15) + " key Up key Up key Down");
    EXPECT_TRUE (waitFor ([&] { return std::abs (decibels ("IN Drive") - 0.1f) < 0.005f; })) << decibels ("IN Drive");
    xdotool ("key Delete");
    EXPECT_TRUE (waitFor ([&] { return std::abs (decibels ("IN Drive")) < 0.005f; })) << "Delete resets to the default";

    xdotool (tabs (5) + " key Up");
    EXPECT_TRUE (waitFor ([&] { return std::abs (normalised ("OS Type") - 0.5f) < 0.001f; })) << normalised ("OS Type");
    if (GetParam() == hosting::Format::lv2)
    {
        EXPECT_EQ (session->valueType ("OS Type"), "integer") << "a stepped control reaches an LV2 host as an integer";
    }
}

TEST_P (EditorWindow, ThePresetListLoadsWhatIsChosen)
{
    EXPECT_NEAR (normalised ("Mix"), 0.0f, 1e-6f);
    // The list, then its second entry ("A Wide Mix", after "Default").
    const auto list = design (257.0f, 12.0f);
    const auto listHeight = (int) (19.0f * (float) bounds().getHeight() / 552.0f);
    const auto secondEntry = list + juce::Point<int> (0, listHeight * 2);
    // The open menu's window covers the panel below the list (its entries' brightness would not
    // tell: the entry under the pointer is highlighted dark).
    const auto menuIsOpen = [&] { return screen::popupShowsAt (secondEntry, bounds()); };
    for (int attempt = 0; attempt < 3 && ! menuIsOpen(); ++attempt)
    {
        xdotool ("mousemove " + at (list));
        screen::focusWindowUnderPointer();
        xdotool ("click 1");
        waitFor (menuIsOpen);
    }
    ASSERT_TRUE (menuIsOpen()) << "the preset menu did not open";
    EXPECT_TRUE (chooseFromMenu (secondEntry, menuIsOpen, [&] { return std::abs (normalised ("Mix") - 0.4f) < 1e-3f; }))
        << normalised ("Mix");

    // The menu closed, a key: no preset is loaded by it. A click on the Oomph switch after the key
    // shows when the window has handled both.
    ASSERT_EQ (normalised ("Oomph SW"), 0.0f);
    xdotool ("key Down sleep 0.05 key Down mousemove " + at (design (119.0f, 144.0f)) + " click 1");
    EXPECT_TRUE (waitFor ([&] { return normalised ("Oomph SW") == 1.0f; }));
    EXPECT_NEAR (normalised ("Mix"), 0.4f, 1e-3f) << "Down loaded the next preset";
}

TEST_P (EditorWindow, TheCornerResizesInProportionAndNotBelowTheDesignSize)
{
    const auto corner = bounds().getBottomRight() - juce::Point<int> (4, 4);
    xdotool ("mousemove " + at (corner) + " mousedown 1 mousemove " + at (corner + juce::Point<int> (60, 60)) + " sleep 0.1 mousemove "
             + at (corner + juce::Point<int> (257, 200)) + " sleep 0.1 mouseup 1");
    EXPECT_TRUE (waitFor ([&] { return bounds().getWidth() > 514; })) << bounds().getWidth();
    // The last movement may still be on its way: the size settles.
    auto settled = bounds();
    waitFor ([&] {
        const auto pause = juce::Time::getMillisecondCounter() + 100;
        while (juce::Time::getMillisecondCounter() < pause)
            session->pump();
        const bool same = bounds() == settled;
        settled = bounds();
        return same;
    });
    EXPECT_NEAR ((double) bounds().getWidth() / (double) bounds().getHeight(), 514.0 / 552.0, 0.01);

    // Back down, past the design size. On a loaded machine the host's window can follow the new
    // size a moment late, so a press that found no corner yet is made again, as a person would.
    const auto atDesignSize = [&] { return bounds().getWidth() == 514 && bounds().getHeight() == 552; };
    for (int attempt = 0; attempt < 3 && ! atDesignSize(); ++attempt)
    {
        const auto bigger = bounds().getBottomRight() - juce::Point<int> (4, 4);
        xdotool ("mousemove " + at (bigger) + " mousedown 1 mousemove " + at (bigger - juce::Point<int> (100, 100)) + " sleep 0.1 mousemove "
                 + at (bigger - juce::Point<int> (700, 700)) + " sleep 0.1 mouseup 1");
        waitFor (atDesignSize, patienceMs / 3);
    }
    EXPECT_TRUE (atDesignSize()) << bounds().getWidth() << " x " << bounds().getHeight();
}

TEST_P (EditorWindow, AboutOpensFromTheMenuAndClosesOnAClickElsewhere)
{
    // The about window darkens the middle of the editor: its panel, over a veiled, blurred picture.
    const juce::Rectangle<int> lowerMiddle (design (120.0f, 330.0f), design (380.0f, 360.0f));
    const double open = screen::meanBrightness (lowerMiddle);
    ASSERT_GT (open, 0.0);

    const auto menuButton = design (497.0f, 12.0f);
    // "About" follows the two loudness matches and a separator: the fourth row below the button.
    const auto aboutItem = menuButton + juce::Point<int> (0, 77);
    const auto menuIsOpen = [&] { return screen::popupShowsAt (aboutItem, bounds()); };
    for (int attempt = 0; attempt < 3 && ! menuIsOpen(); ++attempt)
    {
        xdotool ("mousemove " + at (menuButton));
        screen::focusWindowUnderPointer();
        xdotool ("click 1");
        waitFor (menuIsOpen);
    }
    ASSERT_TRUE (menuIsOpen()) << "the menu did not open";
    EXPECT_TRUE (chooseFromMenu (aboutItem, menuIsOpen, [&] { return screen::meanBrightness (lowerMiddle) < 0.8 * open; }))
        << "the about window is over the middle";

    xdotool ("mousemove " + at (design (30.0f, 520.0f)) + " click 1");
    EXPECT_TRUE (waitFor ([&] { return screen::meanBrightness (lowerMiddle) > 0.9 * open; })) << "a click elsewhere closes it";
}

INSTANTIATE_TEST_SUITE_P (Wrappers,
                          EditorWindow,
                          ::testing::Values (hosting::Format::vst3, hosting::Format::lv2),
                          [] (const auto& testInfo) { return hosting::formatName (testInfo.param).toStdString(); });
