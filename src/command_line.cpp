/*
 * Checks every argument before printing any answer, so an unknown option wins wherever it stands:
 * "--help --foo" prints only the usage line, on err, and returns 2.
 */
#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kUsage = "Aufruf: pluffel [--help | --version]\n";

constexpr const char* kHelp =
    "Pluffel, ein Reaktionsspiel mit der Maus auf dem ganzen Bildschirm: Drücke auf das Gesicht,\n"
    "bevor es wieder springt. Nach zehn Fehlversuchen ist das Spiel vorbei.\n"
    "\n"
    "  --help     diese Hilfe zeigen und beenden\n"
    "  --version  die Version zeigen und beenden\n";

} // namespace

std::optional<int> AnswerCommandLine(std::span<const char* const> arguments, std::FILE* out, std::FILE* err) {
    std::string_view asked;
    // Skips the program name; an empty span has none, and subspan(1) on it would be undefined.
    for (const char* argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
        const std::string_view option(argument);
        if (option != "--help" && option != "--version") {
            std::fprintf(err, "pluffel: unbekannte Option »%s«\n%s", argument, kUsage);
            return 2;
        }
        // The first option wins, so "--version --help" shows the version. An empty argument was
        // refused above, so an empty asked can only mean that nothing was asked for.
        if (asked.empty())
            asked = option;
    }
    if (asked.empty())
        return std::nullopt;
    if (asked == "--help")
        std::fprintf(out, "%s\n%s", kUsage, kHelp);
    else
        std::fprintf(out, "pluffel %s\n", PLUFFEL_VERSION);
    // An answer that never arrived (a full disk, a closed pipe) is no success.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, "pluffel: die Ausgabe kann nicht geschrieben werden: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
