#pragma once

#include <stdexcept>
#include <string>

namespace toolkit {

// The base of the toolkit's errors. It remembers where it was raised, for the start-up error box.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);
    const void* Address() const { return address_; }

private:
    const void* address_;
};

class EDisplayError : public Exception {
    using Exception::Exception;
};
class EResNotFound : public Exception {
    using Exception::Exception;
};
class EReadError : public Exception {
    using Exception::Exception;
};
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};

std::string IntToStr(int value);

// The message as the error boxes show it: with a full stop added where it ends without one.
std::string WithFullStop(std::string message);

} // namespace toolkit
