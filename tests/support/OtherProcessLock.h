#pragma once

#include <fcntl.h>
#include <juce_core/juce_core.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace solvark::testing
{
/** Another process (a fork of this one) holding the lock the settings' sharers take, an exclusive
    flock on the settings folder, until release() or the end of this object. */
class OtherProcessLock
{
public:
    explicit OtherProcessLock (const juce::File& folder)
    {
        // Only what is safe after a fork of a process with threads runs in the child.
        const std::string path = folder.getFullPathName().toStdString();
        int ready[2], done[2];
        if (::pipe (ready) != 0)
            return;
        if (::pipe (done) != 0)
        {
            ::close (ready[0]);
            ::close (ready[1]);
            return;
        }
        pid = ::fork();
        if (pid == 0)
        {
            ::close (ready[0]);
            ::close (done[1]);
            const int fd = ::open (path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            char answer = fd >= 0 && ::flock (fd, LOCK_EX) == 0 ? 'y' : 'n';
            [[maybe_unused]] const auto written = ::write (ready[1], &answer, 1);
            [[maybe_unused]] const auto read = ::read (done[0], &answer, 1); // until the parent lets go
            ::_exit (0);
        }
        ::close (ready[1]);
        ::close (done[0]);
        char answer = 'n';
        held = pid > 0 && ::read (ready[0], &answer, 1) == 1 && answer == 'y';
        ::close (ready[0]);
        letGo = done[1];
    }

    ~OtherProcessLock() { release(); }

    OtherProcessLock (const OtherProcessLock&) = delete;
    OtherProcessLock& operator= (const OtherProcessLock&) = delete;

    bool isHeld() const { return held; }

    /** Ends the other process, and with it its lock. */
    void release()
    {
        if (letGo >= 0)
            ::close (letGo);
        letGo = -1;
        if (pid > 0)
        {
            int status = 0;
            ::waitpid (pid, &status, 0);
        }
        pid = -1;
        held = false;
    }

private:
    pid_t pid = -1;
    int letGo = -1;
    bool held = false;
};
} // namespace solvark::testing
