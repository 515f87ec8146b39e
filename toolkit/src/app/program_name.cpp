/*
 * Keeps the program's name in one string made on first use, and prefers the program file's name
 * for messages.
 */
#include "app/program_name.h"

#include "platform/program_path.h"

#include <utility>

namespace toolkit {

namespace {

std::string& StoredName() {
    static std::string name;
    return name;
}

} // namespace

// The reference is to the stored string itself, so it shows later changes.
const std::string& ProgramName() {
    return StoredName();
}

void SetProgramName(std::string name) {
    StoredName() = std::move(name);
}

std::string ModuleName() {
    const auto file = ProgramFile().filename().string();
    return file.empty() ? ProgramName() : file;
}

} // namespace toolkit
