/*
 * Answers the command line first, which can end the program before the toolkit starts; otherwise
 * sets up the application, creates its form and enters Run, in that order.
 */
#include "Unit1.h"
#include "command_line.h"
#include "toolkit/application.h"
#include "toolkit/program.h"

#include <cstdio>
#include <span>

int main(int argc, char** argv) {
    if (const auto exitCode = AnswerCommandLine(
            std::span<const char* const>(argv, static_cast<std::size_t>(argc)), stdout, stderr))
        return *exitCode;
    return toolkit::RunProgram("pluffel", [] {
        toolkit::Application().Initialize();
        toolkit::Application().SetTitle("Pluffel");
        toolkit::Application().CreateForm<TForm1>();
        toolkit::Application().Run();
    });
}
