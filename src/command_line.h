#pragma once

#include <cstdio>
#include <optional>
#include <span>

// What the command line asks for before any window opens: the help or the version on standard
// output (exit code 0, or 1 when it cannot be written), or, for anything the program does not know,
// a usage line on standard error (exit code 2). No value: start the game.
std::optional<int> AnswerCommandLine(std::span<const char* const> arguments, std::FILE* out, std::FILE* err);
