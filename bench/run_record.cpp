/*
 * Writes a RunResult as lines that each start with a key, and reads such lines back. An optional
 * figure that is empty gets no line and so comes back empty. The reader takes the lines one at a
 * time and hands out a result only on reaching the closing line, so a text cut short yields
 * nothing rather than half a run. Writer and reader have to agree on the keys and on the order of
 * the fields within a line.
 */
#include "run_record.h"

#include <iomanip>
#include <sstream>

namespace bench {

namespace {

// Written last, so its presence shows that the lines before it were written too.
constexpr char kEnd[] = "end";

template <typename T> void Optional(std::ostream& out, const char* key, const std::optional<T>& value) {
    if (value)
        out << key << ' ' << *value << '\n';
}

} // namespace

std::string ToRecord(const RunResult& result) {
    std::ostringstream out;
    // 17 significant digits are enough for a double to come back as exactly the same value.
    out << std::setprecision(17);
    Optional(out, "startup", result.startupMs);
    out << "map " << result.mapEvents << '\n';
    if (result.idle)
        out << "idle " << result.idle->programPercent << ' ' << result.idle->serverPercent << '\n';
    if (result.playing)
        out << "playing " << result.playing->programPercent << ' ' << result.playing->serverPercent << '\n';
    Optional(out, "memory", result.peakMemoryMb);
    Optional(out, "xconnections", result.xConnections);
    // The count goes ahead of the values so that the reader knows how many to expect; a run with
    // no ticks writes "ticks 0".
    out << "ticks " << result.ticks.size();
    for (const std::int64_t tick : result.ticks)
        out << ' ' << tick;
    out << '\n';
    if (result.tickFigures)
        out << "tickfigures " << result.tickFigures->meanPeriodMs << ' ' << result.tickFigures->driftMs << ' '
            << result.tickFigures->p99DeviationMs << '\n';
    if (result.stall)
        out << "stall " << result.stall->ticksWhileStopped << ' ' << result.stall->ticksRightAfter << '\n';
    out << "presses " << result.pressToPictureMs.size();
    for (const double press : result.pressToPictureMs)
        out << ' ' << press;
    out << '\n';
    out << "music " << (result.music ? 1 : 0) << '\n';
    for (const std::string& problem : result.problems)
        out << "problem " << problem << '\n';
    out << kEnd << '\n';
    return out.str();
}

std::optional<RunResult> FromRecord(const std::string& record) {
    RunResult result;
    std::istringstream in(record);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        // The one way to a result; anything after this line is left unread.
        if (key == kEnd)
            return fields.fail() ? std::nullopt : std::optional(result);
        if (key == "startup") {
            // The optional is filled first so that the stream has a value to read into. If reading
            // fails, the whole result is dropped below.
            result.startupMs.emplace();
            fields >> *result.startupMs;
        } else if (key == "map") {
            fields >> result.mapEvents;
        } else if (key == "idle" || key == "playing") {
            // Both windows have the same two fields, so one branch reads them and the key picks
            // the target.
            CpuShare share;
            fields >> share.programPercent >> share.serverPercent;
            (key == "idle" ? result.idle : result.playing) = share;
        } else if (key == "memory") {
            result.peakMemoryMb.emplace();
            fields >> *result.peakMemoryMb;
        } else if (key == "xconnections") {
            result.xConnections.emplace();
            fields >> *result.xConnections;
        } else if (key == "ticks") {
            std::size_t count = 0;
            fields >> count;
            result.ticks.resize(count);
            for (std::int64_t& tick : result.ticks)
                fields >> tick;
        } else if (key == "tickfigures") {
            TickFigures figures;
            fields >> figures.meanPeriodMs >> figures.driftMs >> figures.p99DeviationMs;
            result.tickFigures = figures;
        } else if (key == "stall") {
            StallFigures figures;
            fields >> figures.ticksWhileStopped >> figures.ticksRightAfter;
            result.stall = figures;
        } else if (key == "presses") {
            std::size_t count = 0;
            fields >> count;
            result.pressToPictureMs.resize(count);
            for (double& press : result.pressToPictureMs)
                fields >> press;
        } else if (key == "music") {
            int music = 0;
            fields >> music;
            result.music = music != 0;
        } else if (key == "problem") {
            // Cut from the line itself, not read as fields, so the spaces survive: "problem only 3
            // ticks" gives "only 3 ticks".
            result.problems.push_back(line.substr(std::string("problem ").size()));
            continue;
        } else {
            // An unknown key rejects the whole record, so a new key in the writer needs its branch
            // here.
            return std::nullopt;
        }
        // Catches a line with too few values: "ticks 3 10 20" fails on the third tick.
        if (fields.fail())
            return std::nullopt;
    }
    // The lines ran out before the closing one.
    return std::nullopt;
}

} // namespace bench
