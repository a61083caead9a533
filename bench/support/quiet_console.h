#pragma once

// The log writes every request to the console; it is kept off the figures' table while a
// benchmark measures: standard output goes to /dev/null for the object's life.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

class QuietConsole {
public:
    QuietConsole()
    {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, STDOUT_FILENO);
        close(sink);
    }
    ~QuietConsole()
    {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    int saved_;
};

} // namespace bench
