// brenmoor-editor-bench: what the editor costs. Run under a display (xvfb-run).
//   - opening: the main panel and the whole editor built and painted once, at 514 x 552 and at
//     1028 x 1104, with the decoded images already cached (warm) and not (cold);
//   - memory: the process's resident set (less what the C library keeps free) before, with a first
//     and a second editor open, and after closing both;
//   - idle CPU: what the open editor adds with programme playing in real time on an audio thread,
//     its timers and repaints running: the whole process's CPU time less the audio thread's, and
//     the message thread's, as shares of one core, from one-second windows that alternate between
//     the editor open and closed; an empty window of the framework beside it for reference. Once
//     on the virtual display as it comes, whose one mode states no refresh rate (the framework then
//     calls every window back 100 times a second), and once stating 60 Hz, as a desktop's does.
// With --idle SCALE SECONDS [HZ] it only keeps one editor open at that scale with programme
// playing, for a profiler to watch (on a display stating HZ, if given). With --open SCALE COUNT it
// opens and paints COUNT editors at that scale one after another, the images cached after the
// first, and prints the median time of the warm ones.

#include "editor/PluginEditor.h"
#include "programme/DemoProgramme.h"
#include "support/MessageLoop.h"
#include "support/VirtualDisplay.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

namespace
{
// The process's resident set, once the C library has handed back what it keeps free for reuse
// (which it does, or not, by its own thresholds: without this the same run reads up to 15 MB
// apart).
double residentMegabytes()
{
    malloc_trim (0);
    long pages = 0, resident = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

void forgetDecodedImages()
{
    juce::ImageCache::setCacheTimeout (0);
    juce::ImageCache::releaseUnusedImages();
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

// Build and paint once; milliseconds.
template <typename Make>
double openAndPaint (Make&& make, int width, int height, bool cold)
{
    if (cold)
        forgetDecodedImages();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto component = make();
    component->setSize (width, height);
    auto picture = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f);
    juce::ignoreUnused (picture);
    return juce::Time::getMillisecondCounterHiRes() - start;
}

// Real-time playback of the programme on an audio thread.
class AudioThread : public juce::Thread
{
public:
    explicit AudioThread (PluginProcessor& p) : juce::Thread ("audio"), processor (p), programme (programme::makeDemoMix (48000.0, 8.0)) {}
    ~AudioThread() override { stopThread (2000); }

    void run() override
    {
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        int position = 0;
        auto next = juce::Time::getMillisecondCounterHiRes();
        while (! threadShouldExit())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    block.setSample (c, i, programme.getSample (c, (position + i) % programme.getNumSamples()));
            position = (position + 512) % programme.getNumSamples();
            processor.processBlock (block, midi);
            next += 512.0 / 48.0;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                juce::Thread::sleep ((int) wait);
        }
    }

private:
    PluginProcessor& processor;
    juce::AudioBuffer<float> programme;
};

double cpuSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

struct CpuShare
{
    double messageThread = 0.0, process = 0.0;
};

// The audio thread's own CPU clock, so that what the audio processing costs (and how much that
// wanders on a shared machine) can be taken out of the process's time in the same window.
double audioSeconds (juce::Thread& audio)
{
    clockid_t clock {};
    if (pthread_getcpuclockid ((pthread_t) audio.getThreadId(), &clock) != 0)
        return 0.0;
    return cpuSeconds (clock);
}

// Every thread's name and voluntary context switches so far (how often each went to sleep).
std::map<juce::String, long> wakeUps()
{
    std::map<juce::String, long> counts;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto name = task.getChildFile ("comm").loadFileAsString().trim();
        juce::StringArray lines;
        task.getChildFile ("status").readLines (lines);
        for (const auto& line : lines)
            if (line.startsWith ("voluntary_ctxt_switches:"))
                counts[name] += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }
    return counts;
}

// Shares of a core with the audio running: the message thread (this one), and the whole process
// less the audio thread (every other thread: message, timer, any rendering); the least of
// `windows` one-second windows, so that a moment when the shared machine was busy elsewhere does
// not count.
CpuShare cpuShare (juce::Thread& audio, int windows = 10)
{
    CpuShare least { 1.0e9, 1.0e9 };
    for (int window = 0; window < windows; ++window)
    {
        const auto thread = cpuSeconds (CLOCK_THREAD_CPUTIME_ID), process = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto audioThread = audioSeconds (audio);
        const auto wall = juce::Time::getMillisecondCounterHiRes();
        message_loop::runFor (1000);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0;
        const auto processLessAudio = (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - process) - (audioSeconds (audio) - audioThread);
        least.messageThread = juce::jmin (least.messageThread, (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - thread) / seconds);
        least.process = juce::jmin (least.process, processLessAudio / seconds);
    }
    return least;
}

// What a window adds to the process: one-second windows alternate between the window on screen
// and closed (five rounds of two each, after a pause to settle), so that both states see the same
// spells of a busy shared machine; the least of each state's ten, the one less the other.
CpuShare addedShare (juce::Thread& audio, const std::function<std::unique_ptr<juce::Component>()>& open)
{
    CpuShare shown { 1.0e9, 1.0e9 }, closed { 1.0e9, 1.0e9 };
    auto keepLeast = [] (CpuShare& least, CpuShare share)
    {
        least = { juce::jmin (least.messageThread, share.messageThread), juce::jmin (least.process, share.process) };
    };
    for (int round = 0; round < 5; ++round)
    {
        {
            const auto window = open();
            message_loop::runFor (700);
            keepLeast (shown, cpuShare (audio, 2));
        }
        message_loop::runFor (300);
        keepLeast (closed, cpuShare (audio, 2));
    }
    return { shown.messageThread - closed.messageThread, shown.process - closed.process };
}

// Has the virtual display state `hz` and the framework read it again (no window may be open).
bool stateRefreshRate (double hz)
{
    if (! virtual_display::stateRefreshRate (hz))
        return false;
    const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).refresh();
    return true;
}

juce::String refreshRateText()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto hz = display != nullptr ? display->verticalFrequencyHz.value_or (0.0) : 0.0;
    return hz > 0.0 ? juce::String (hz, 0) + " Hz" : juce::String ("no rate");
}

// A window of the framework that draws nothing but black, at that scale: what any window costs
// before it draws anything (its peer's refresh callback).
std::unique_ptr<juce::Component> emptyWindow (int scale)
{
    struct EmptyWindow : juce::Component
    {
        EmptyWindow() { setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };
    auto empty = std::make_unique<EmptyWindow>();
    empty->setSize (514 * scale, 552 * scale);
    empty->addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    empty->setVisible (true);
    return empty;
}
} // namespace

int main (int argc, char** argv)
{
    virtual_display::prepare();
    juce::ScopedJuceInitialiser_GUI framework;
    const auto home = juce::File::createTempFile ("editor-bench");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    if (argc == 4 && juce::String (argv[1]) == "--open")
    {
        const int scale = juce::jlimit (1, 2, juce::String (argv[2]).getIntValue());
        auto make = [&] { return std::unique_ptr<PluginEditor> (static_cast<PluginEditor*> (processor.createEditor())); };
        std::vector<double> warm;
        const auto cold = openAndPaint (make, 514 * scale, 552 * scale, true);
        for (int i = juce::jmax (1, juce::String (argv[3]).getIntValue()); --i > 0;)
            warm.push_back (openAndPaint (make, 514 * scale, 552 * scale, false));
        std::printf ("%dx: cold %.1f ms, warm %.1f ms (median of %d)\n", scale, cold, warm.empty() ? 0.0 : median (warm), (int) warm.size());
        home.deleteRecursively();
        return 0;
    }

    if ((argc == 4 || argc == 5) && juce::String (argv[1]) == "--idle")
    {
        if (argc == 5 && ! stateRefreshRate (juce::String (argv[4]).getDoubleValue()))
            std::printf ("the display cannot state a refresh rate\n");
        const int scale = juce::jlimit (1, 2, juce::String (argv[2]).getIntValue());
        AudioThread audio (processor);
        audio.startThread();
        auto editor = std::unique_ptr<PluginEditor> (static_cast<PluginEditor*> (processor.createEditor()));
        editor->setSize (514 * scale, 552 * scale);
        editor->addToDesktop (juce::ComponentPeer::windowHasDropShadow);
        editor->setVisible (true);
        message_loop::runFor (500);
        const auto process = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID), thread = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto audioThread = audioSeconds (audio);
        const auto sleepsBefore = wakeUps();
        const auto wall = juce::Time::getMillisecondCounterHiRes();
        message_loop::runFor (1000 * juce::jmax (1, juce::String (argv[3]).getIntValue()));
        for (const auto& [name, count] : wakeUps())
            std::printf ("%s: %.0f wake-ups a second\n", name.toRawUTF8(),
                         (double) (count - sleepsBefore.at (name)) * 1000.0 / (juce::Time::getMillisecondCounterHiRes() - wall));
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0;
        const auto audioShare = (audioSeconds (audio) - audioThread) / seconds;
        std::printf ("%dx: the process %.2f %% (less the audio thread %.2f %%), the message thread %.2f %% of a core\n", scale,
                     100.0 * (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - process) / seconds,
                     100.0 * ((cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - process) / seconds - audioShare),
                     100.0 * (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - thread) / seconds);
        const auto least = cpuShare (audio);
        std::printf ("%dx, the least of ten seconds: the process less the audio thread %.2f %%, the message thread %.2f %% of a core\n",
                     scale, 100.0 * least.process, 100.0 * least.messageThread);
        editor->removeFromDesktop();
        editor.reset();
        audio.stopThread (2000);
        home.deleteRecursively();
        return 0;
    }

    std::printf ("Opening and first paint (median of 5, ms)\n");
    std::printf ("| what | size | cold image cache | warm image cache |\n|---|---|---|---|\n");
    for (const int scale : { 1, 2 })
    {
        const int w = 514 * scale, h = 552 * scale;
        for (const bool editor : { false, true })
        {
            std::vector<double> cold, warm;
            for (int run = 0; run < 5; ++run)
            {
                if (editor)
                {
                    auto make = [&] { return std::unique_ptr<PluginEditor> (static_cast<PluginEditor*> (processor.createEditor())); };
                    cold.push_back (openAndPaint (make, w, h, true));
                    warm.push_back (openAndPaint (make, w, h, false));
                }
                else
                {
                    auto make = [&] { return std::make_unique<PluginGUI> (processor); };
                    cold.push_back (openAndPaint (make, w, h, true));
                    warm.push_back (openAndPaint (make, w, h, false));
                }
            }
            std::printf ("| %s | %dx | %.1f | %.1f |\n", editor ? "editor" : "panel", scale, median (cold), median (warm));
        }
    }

    std::printf ("\nMemory with programme playing\n");
    std::printf ("| size | resident before | first editor | second editor | all closed |\n|---|---|---|---|---|\n");
    AudioThread audio (processor);
    audio.startThread();
    message_loop::runFor (500);
    auto show = [] (PluginEditor& e, int scale, int x)
    {
        e.setSize (514 * scale, 552 * scale);
        e.setTopLeftPosition (x, 0);
        e.addToDesktop (juce::ComponentPeer::windowHasDropShadow);
        e.setVisible (true);
    };
    for (const int scale : { 1, 2 })
    {
        forgetDecodedImages();
        message_loop::runFor (500);
        const double before = residentMegabytes();
        auto first = std::unique_ptr<PluginEditor> (static_cast<PluginEditor*> (processor.createEditor()));
        show (*first, scale, 0);
        message_loop::runFor (1000);
        const double afterFirst = residentMegabytes();
        auto second = std::unique_ptr<PluginEditor> (static_cast<PluginEditor*> (processor.createEditor()));
        show (*second, scale, 40);
        message_loop::runFor (1000);
        const double afterSecond = residentMegabytes();
        for (auto* e : { first.get(), second.get() })
            e->removeFromDesktop();
        first.reset();
        second.reset();
        forgetDecodedImages();
        message_loop::runFor (1000);
        const double closed = residentMegabytes();
        std::printf ("| %dx | %.0f MB | %+.1f MB | %+.1f MB | %+.1f MB |\n", scale, before, afterFirst - before,
                     afterSecond - afterFirst, closed - before);
        juce::ImageCache::setCacheTimeout (5000);
    }

    // Idle CPU: on the virtual display as it comes (its one mode states no refresh rate), then
    // stating 60 Hz as a desktop's display does.
    std::printf ("\nIdle CPU with programme playing: what the window adds, %% of a core (the process less the audio "
                 "thread; the message thread)\n| display | size | editor | its message thread | an empty window of the framework "
                 "| its message thread |\n|---|---|---|---|---|---|\n");
    auto idleFigures = [&]
    {
        for (const int scale : { 1, 2 })
        {
            const auto editor = addedShare (audio, [&]
            {
                std::unique_ptr<juce::Component> e (processor.createEditor());
                show (*static_cast<PluginEditor*> (e.get()), scale, 0);
                return e;
            });
            const auto empty = addedShare (audio, [scale] { return emptyWindow (scale); });
            std::printf ("| %s | %dx | %.2f | %.2f | %.2f | %.2f |\n", refreshRateText().toRawUTF8(), scale, 100.0 * editor.process,
                         100.0 * editor.messageThread, 100.0 * empty.process, 100.0 * empty.messageThread);
        }
    };
    idleFigures();
    if (stateRefreshRate (60.0))
        idleFigures();
    else
        std::printf ("(the display cannot state a refresh rate: no figures at 60 Hz)\n");
    std::printf ("(where the display states no rate the framework calls every window back 100 times a second)\n");
    audio.stopThread (2000);
    home.deleteRecursively();
    return 0;
}
