#pragma once

#include <cstdint>
#include <string>

namespace bench {

// The file offset of the code of a function in an ELF executable, as a uprobe wants it. The function is
// named by the start of its demangled name, e.g. "TForm1::Timer1Timer(". Throws when it is not there.
std::uint64_t FunctionFileOffset(const std::string& elfFile, const std::string& demangledPrefix);

} // namespace bench
