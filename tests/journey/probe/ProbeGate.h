#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

// What the probes preloaded into quillora by the journeys share: a gate, the file that a variable
// names, which holds a piece of the program's work back while it exists.
class ProbeGate {
public:
    // Reads the variable and removes it, so that only the program waits, not what it starts.
    explicit ProbeGate(const char* variable)
    {
        if (const char* path = std::getenv(variable))
            m_path = path;
        ::unsetenv(variable);
    }

    void waitWhileShut() const
    {
        while (!m_path.empty() && ::access(m_path.c_str(), F_OK) == 0)
            ::usleep(20000);
    }

private:
    std::string m_path;
};
