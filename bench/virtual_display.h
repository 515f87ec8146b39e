#pragma once

#include <string>
#include <sys/types.h>

namespace bench {

// An Xvfb of the benchmark's own on a free display number, ended with the object.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return name_; }
    pid_t ServerPid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace bench
