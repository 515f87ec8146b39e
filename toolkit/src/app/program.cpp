/*
 * Runs a program's entry function and turns an exception that escapes it into a report and exit
 * code 1. End signals are taken over before the entry runs, and ProgramEnded comes only after the
 * shutdown, so a signal's deadline still covers a shutdown that hangs. Startup errors go to
 * standard error first and, once the application is initialized, into a box as well.
 */
#include "toolkit/program.h"

#include "app/end_signals.h"
#include "app/program_name.h"
#include "toolkit/application.h"
#include "toolkit/component.h"
#include "toolkit/sysutils.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>

namespace toolkit {

namespace {

// "Exception <class> in Modul <file> bei <address>." and the message on a second line.
std::string StartupFailureText(const std::exception& error) {
    // Only the toolkit's own exceptions carry an address; for others sixteen zeros are printed.
    const auto* ours = dynamic_cast<const Exception*>(&error);
    char address[32];
    std::snprintf(address, sizeof address, "%016" PRIXPTR,
                  reinterpret_cast<std::uintptr_t>(ours ? ours->Address() : nullptr));
    return "Exception " + ClassNameOf(typeid(error)) + " in Modul " + ModuleName() + " bei " + address +
           ".\n" + WithFullStop(error.what());
}

void ReportStartupFailure(const std::exception& error) {
    if (dynamic_cast<const EDisplayError*>(&error)) {
        std::fprintf(stderr, "%s: %s\n", ModuleName().c_str(), WithFullStop(error.what()).c_str());
        return;
    }
    const std::string text = StartupFailureText(error);
    std::fprintf(stderr, "%s\n", text.c_str());
    if (!Application().Initialized())
        return;
    // The box can fail too; the original text is already written, so only the new failure is
    // added.
    try {
        Application().Dialogs().ShowModal({"Anwendungsfehler", text, TMsgDlgType::mtError});
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
    }
}

} // namespace

int RunProgram(std::string name, const std::function<void()>& entry) {
    TakeEndSignals();
    SetProgramName(std::move(name));
    int exitCode = 0;
    try {
        entry();
    } catch (const std::exception& error) {
        // Set before the report, because its box may stay open: a forced end during that time then
        // gives 1 as well.
        SetExitCodeOnEndSignal(1);
        ReportStartupFailure(error);
        exitCode = 1;
    } catch (...) {
        std::fprintf(stderr, "Exception in Modul %s.\n", ModuleName().c_str());
        exitCode = 1;
    }
    Application().Shutdown();
    ProgramEnded();
    SetProgramName({});
    return exitCode;
}

} // namespace toolkit
