#pragma once

#include <string>

namespace toolkit {

// The name the program gave RunProgram, for as long as that runs; empty otherwise.
const std::string& ProgramName();
void SetProgramName(std::string name);

// The program file's name without folder, or the program's name where the system does not tell: the
// lines the toolkit writes to standard error start with it.
std::string ModuleName();

} // namespace toolkit
