/*
 * Builds an ordered list of places where a guide might be, picks the first file that exists, and
 * opens it with a PDF program found on the PATH. On Linux and BSD the program is started with
 * posix_spawn in a session of its own, with its output sent to /dev/null. A message-thread
 * singleton then polls each child with waitpid until it has exited, and calls the caller's failure
 * callback when the exit was abnormal or non-zero. On other systems the file's URL goes to the
 * system's default opener, and no failure is reported later.
 */
#include "GuideViewer.h"

#include "presets/PresetManager.h"
#include "utilities/Globals.h"

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif
#if JUCE_LINUX || JUCE_BSD
 #include <fcntl.h>
 #include <spawn.h>
 #include <sys/wait.h>
// The process's own environment, passed on unchanged to the spawned viewer.
extern char** environ;
#endif

namespace
{
// The folder of an installed bundle (".vst3", ".lv2", ".component", ".app") around a file, or
// an invalid file.
juce::File bundleAround (juce::File f)
{
    // Walks up one folder at a time and stops at the root, whose parent is itself. The nearest
    // enclosing folder with one of these extensions wins: for
    // .../Foo.vst3/Contents/x86_64-linux/Foo.so it returns Foo.vst3.
    for (; f != f.getParentDirectory(); f = f.getParentDirectory())
        for (const auto* extension : { ".vst3", ".lv2", ".component", ".app", ".aaxplugin" })
            if (f.getFileName().endsWithIgnoreCase (extension))
                return f;
    return {};
}

#if JUCE_LINUX || JUCE_BSD
// Reaps the viewers this process started, so none is left as a zombie, and reports those that
// exit with an error. Lives on the message thread.
class ViewerReaper : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    ~ViewerReaper() override { clearSingletonInstance(); }

    // Each call appends a child and restarts the 100 ms poll; the poll stops itself once no child
    // is left.
    void watch (pid_t pid, std::function<void()> onFailure)
    {
        children.push_back ({ pid, std::move (onFailure) });
        startTimer (100);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ViewerReaper)

private:
    void timerCallback() override
    {
        for (auto it = children.begin(); it != children.end();)
        {
            int status = 0;
            // With WNOHANG a result of 0 means the child is still running, so it stays in the list
            // for the next poll.
            const auto done = waitpid (it->pid, &status, WNOHANG);
            if (done == 0)
            {
                ++it;
                continue;
            }
            // An error from waitpid counts as a failure, as does an exit by signal or a non-zero
            // exit code.
            const bool failed = done < 0 || ! WIFEXITED (status) || WEXITSTATUS (status) != 0;
            // The callback is moved out before erase destroys the entry that holds it.
            auto onFailure = std::move (it->onFailure);
            it = children.erase (it);
            if (failed && onFailure != nullptr)
                onFailure();
        }
        if (children.empty())
            stopTimer();
    }

    struct Child
    {
        pid_t pid;
        std::function<void()> onFailure;
    };
    std::vector<Child> children;
};

JUCE_IMPLEMENT_SINGLETON (ViewerReaper)
#endif
} // namespace

juce::Array<juce::File> GuideViewer::candidatesFor (const juce::String& fileName)
{
    juce::Array<juce::File> folders;
    // First come the user's documents: a "User Guides" folder beside the preset folder.
    folders.add (PresetManager::defaultPresetFolder().getParentDirectory().getChildFile ("User Guides"));

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto bundle = bundleAround (self);
    folders.add (self.getParentDirectory());
    if (bundle != juce::File())
    {
        // The empty path adds the bundle folder itself.
        for (const auto* inside : { "Contents/Resources", "Contents/Resources/User Guides", "Resources", "User Guides", "" })
            folders.add (bundle.getChildFile (inside));
        folders.add (bundle.getParentDirectory());
    }
    // A prefix install (/usr/bin/Brenmoor, /usr/lib/vst3/...): its share/doc folder.
    const auto lowercaseName = Globals::PluginFolderName.toLowerCase();
    // The climb stops at the first folder named bin or lib. For /usr/lib/vst3/X.vst3/... this
    // gives /usr/share/doc/ followed by the lowercased folder name.
    for (auto dir = self.getParentDirectory(); dir != dir.getParentDirectory(); dir = dir.getParentDirectory())
        if (dir.getFileName() == "bin" || dir.getFileName() == "lib")
        {
            folders.add (dir.getParentDirectory().getChildFile ("share/doc/" + lowercaseName));
            break;
        }
    for (const auto* system : { "/usr/share/doc/", "/usr/local/share/doc/" })
        folders.add (juce::File (system + lowercaseName));

    juce::Array<juce::File> files;
    // Repeated paths are dropped and the first position is kept, for example when the prefix's
    // share/doc folder is also one of the system folders.
    for (const auto& folder : folders)
        files.addIfNotAlreadyThere (folder.getChildFile (fileName));
    return files;
}

juce::File GuideViewer::find (const juce::String& fileName)
{
    for (const auto& f : candidatesFor (fileName))
        if (f.existsAsFile())
            return f;
    return {};
}

juce::File GuideViewer::findViewer()
{
#if JUCE_WINDOWS
    return {};
#else
    // Without a PATH variable, only /usr/bin and /bin are searched, and empty PATH entries are
    // skipped.
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
    const auto dirs = juce::StringArray::fromTokens (path, ":", {});
    // Programs are tried in this order, each one across every PATH folder, so xdg-open in a late
    // folder beats evince in an early one.
    for (const auto* program : { "xdg-open", "evince", "okular", "atril", "xreader", "qpdfview", "zathura", "mupdf", "gio" })
        for (const auto& dir : dirs)
        {
            if (dir.isEmpty())
                continue;
            const auto candidate = juce::File (dir).getChildFile (program);
            // The candidate must exist and be executable by this process.
            if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate;
        }
    return {};
#endif
}

bool GuideViewer::open (const juce::File& pdf, std::function<void()> onFailure)
{
#if JUCE_LINUX || JUCE_BSD
    const auto viewer = findViewer();
    if (viewer == juce::File())
        return false;

    juce::StringArray args { viewer.getFullPathName() };
    // gio needs its "open" subcommand before the file.
    if (viewer.getFileName() == "gio")
        args.add ("open");
    args.add (pdf.getFullPathName());

    // argv points into the UTF-8 buffers of args, so args must outlive posix_spawn. The list ends
    // with the null pointer that the exec family requires.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (const_cast<char*> (a.toRawUTF8()));
    argv.push_back (nullptr);

    // Quiet, in a session of its own, so closing the host's terminal does not close the guide.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Only stdout and stderr go to /dev/null; stdin is inherited.
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    // argv[0] is a full path, so no PATH search is needed. A non-zero result means no child was
    // created, so nothing is watched.
    const int result = posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    if (result != 0)
        return false;

    ViewerReaper::getInstance()->watch (pid, std::move (onFailure));
    return true;
#else
    juce::ignoreUnused (onFailure);
    // There is no child to watch here: onFailure is never called, and the result only tells
    // whether the launch was handed off.
    return juce::URL (pdf).launchInDefaultBrowser();
#endif
}

void GuideViewer::tell (const juce::String& title, const juce::String& message, juce::Component* over)
{
    // Passing true as the third argument of enterModalState deletes the window when it closes. The
    // OK button answers both Return and Escape.
    auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::WarningIcon, over);
    window->addButton (juce::translate ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    window->setDescription (message); // what screen readers say
    window->enterModalState (true, nullptr, true);
}
