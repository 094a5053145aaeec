#pragma once

#include <string>
#include <vector>

namespace solvark::testing
{
/** Records the calls into the file system that the constructing thread makes while the record
    lives: opening, looking at, locking, moving and removing files and folders by name, and syncing
    them. Other threads go on unrecorded. A program that records links FileCalls.cpp, whose versions
    of those C library functions record and then call the library's own; link it only into such
    programs. */
class FileCalls
{
public:
    FileCalls();
    ~FileCalls();
    FileCalls (const FileCalls&) = delete;
    FileCalls& operator= (const FileCalls&) = delete;

    int count() const { return (int) calls.size(); }

    /** Each call as its function's name and its path, one a line, for a failure message. */
    std::string list() const
    {
        std::string text;
        for (const auto& call : calls)
            text += call + "\n";
        return text;
    }

    /** Called by the recording functions. */
    void add (const char* function, const char* path);

private:
    std::vector<std::string> calls;
    FileCalls* outer;
    bool adding = false;
};
} // namespace solvark::testing
