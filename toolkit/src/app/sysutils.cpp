#include "toolkit/sysutils.h"

namespace toolkit {

// Not inlined, so that the address lies where the error was raised.
__attribute__((noinline)) Exception::Exception(const std::string& message)
    : std::runtime_error(message), address_(__builtin_return_address(0)) {}

std::string IntToStr(int value) {
    return std::to_string(value);
}

std::string WithFullStop(std::string message) {
    if (message.empty() || message.back() != '.')
        message += '.';
    return message;
}

} // namespace toolkit
