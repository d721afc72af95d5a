/*
 * Starts another program with posix_spawnp and tracks it by its pid. The program writes its
 * standard output and error to one file and reads its input from /dev/null. isRunning reaps it
 * with a non-blocking waitpid and stores its exit code in status. waitForExit polls isRunning
 * every 10 ms. stop sends SIGTERM and sends SIGKILL only if the program has not ended after 10 s.
 */
#include "ChildProgram.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

ChildProgram::ChildProgram (const juce::StringArray& arguments, const juce::StringArray& environment, const juce::File& output)
{
    std::vector<std::string> argStrings, envStrings;
    for (const auto& a : arguments)
        argStrings.push_back (a.toStdString());
    // The child gets this process's environment first and the given entries after it, so a name
    // set in both appears twice in envp.
    for (char** e = environ; *e != nullptr; ++e)
        envStrings.emplace_back (*e);
    for (const auto& e : environment)
        envStrings.push_back (e.toStdString());

    // argv and envp point into the strings' own buffers, so argStrings and envStrings must stay
    // alive until posix_spawnp returns.
    std::vector<char*> argv, envp;
    for (auto& s : argStrings)
        argv.push_back (s.data());
    argv.push_back (nullptr);
    for (auto& s : envStrings)
        envp.push_back (s.data());
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    const auto path = output.getFullPathName().toStdString();
    posix_spawn_file_actions_addopen (&actions, 1, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptor 1 must be opened on the file before it is copied onto 2; in the other order
    // stderr would go to the parent's stdout.
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    // When the spawn fails, pid stays -1, so started() and isRunning() both report false and
    // stop() does nothing.
    if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);
}

ChildProgram::~ChildProgram() { stop(); }

bool ChildProgram::isRunning()
{
    if (pid <= 0)
        return false;
    int s = 0;
    if (waitpid (pid, &s, WNOHANG) == pid)
    {
        // A child ended by a signal is recorded as -1, the same value waitForExit returns on a
        // timeout.
        status = WIFEXITED (s) ? WEXITSTATUS (s) : -1;
        pid = -1;
        return false;
    }
    return true;
}

int ChildProgram::waitForExit (juce::uint32 boundMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + boundMs;
    while (isRunning() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);
    return isRunning() ? -1 : status;
}

void ChildProgram::stop()
{
    if (! isRunning())
        return;
    ::kill (pid, SIGTERM);
    if (waitForExit (10000) == -1 && isRunning())
    {
        ::kill (pid, SIGKILL);
        waitForExit (10000);
    }
}
