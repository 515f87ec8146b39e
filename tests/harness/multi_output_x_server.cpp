/*
 * Starts Xorg with a generated dummy-driver configuration and then shapes its outputs by running
 * xrandr against it. The constructor derives the screen size from the outputs, writes the
 * configuration, starts the server and calls PlaceOutputs(); ChangeOutputs() later repeats only
 * the sizing and placing. PlaceOutputs() works from outputs_, screen_ and display_name_, so these
 * must be set before it runs. modes_made_ remembers across calls which modes the server already
 * has.
 */
#include "multi_output_x_server.h"

#include "x_server.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace harness {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kDummyOutputs = 16;

// ModeLine() creates the mode under this name and PlaceOutputs() refers to it by the same name, so
// one size always maps to one mode.
std::string ModeName(Size size) {
    std::ostringstream name;
    name << "pluffel" << size.width << 'x' << size.height;
    return name.str();
}

// A 60 Hz mode of exactly `size`; the dummy driver shows nothing, so only the sizes matter.
std::vector<std::string> ModeLine(Size size) {
    // For 1024x768 the totals are 1184 and 798, so the clock is 1184 * 798 * 60 / 1e6 = 56.6899
    // MHz, and the numbers after it are 1024 1072 1104 1184 768 771 776 798.
    const int h_total = size.width + 160;
    const int v_total = size.height + 30;
    std::ostringstream clock;
    clock << static_cast<double>(h_total) * v_total * 60 / 1e6;
    std::vector<std::string> line{ModeName(size), clock.str()};
    // The order is fixed by the modeline format: displayed size, sync start, sync end and total,
    // first across and then down.
    for (const int value : {size.width, size.width + 48, size.width + 80, h_total, size.height,
                            size.height + 3, size.height + 8, v_total})
        line.push_back(std::to_string(value));
    return line;
}

std::string Position(Point at) {
    std::ostringstream text;
    text << at.x << 'x' << at.y;
    return text.str();
}

// For 1024x768 the video memory comes to 3072 + 16384 = 19456 KiB. The Virtual line takes the
// starting screen size, which is the room later layouts have to fit in.
void WriteConfiguration(const std::filesystem::path& file, Size screen) {
    // Room for the whole screen at 32 bits a pixel, in KiB, with a margin.
    const long video_ram = static_cast<long>(screen.width) * screen.height * 4 / 1024 + 16384;
    std::ofstream out(file);
    out << "Section \"ServerFlags\"\n"
           "    Option \"AutoAddDevices\" \"false\"\n"
           "    Option \"AutoAddGPU\" \"false\"\n"
           "    Option \"DontVTSwitch\" \"true\"\n"
           "EndSection\n"
           "Section \"Device\"\n"
           "    Identifier \"dummy\"\n"
           "    Driver \"dummy\"\n"
           "    VideoRam "
        << video_ram
        << "\n"
           "EndSection\n"
           "Section \"Monitor\"\n"
           "    Identifier \"monitor\"\n"
           "    HorizSync 5.0-1000.0\n"
           "    VertRefresh 5.0-200.0\n"
           "EndSection\n"
           "Section \"Screen\"\n"
           "    Identifier \"screen\"\n"
           "    Device \"dummy\"\n"
           "    Monitor \"monitor\"\n"
           "    DefaultDepth 24\n"
           "    SubSection \"Display\"\n"
           "        Depth 24\n"
           "        Virtual "
        << screen.width << ' ' << screen.height
        << "\n"
           "    EndSubSection\n"
           "EndSection\n";
    // One check after the writing covers a file that could not be opened too, as a failed stream
    // stays failed.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace

MultiOutputXServer::MultiOutputXServer(MultiOutputXServerOptions options)
    : outputs_(std::move(options.outputs)) {
    // The outputs were moved out of `options` above, so everything from here on uses outputs_; the
    // other options are still intact.
    if (outputs_.empty() || outputs_.size() > kDummyOutputs)
        throw std::invalid_argument("MultiOutputXServer needs 1 to 16 outputs");
    // The screen reaches to the farthest right and bottom edges: 1024x768 at (0,0) beside 800x600
    // at (1024,0) gives 1824x768.
    for (const Output& output : outputs_) {
        screen_.width = std::max(screen_.width, output.bounds.Right());
        screen_.height = std::max(screen_.height, output.bounds.Bottom());
    }
    const auto config = folder_.Path() / "xorg.conf";
    WriteConfiguration(config, screen_);
    // Stays empty; passed as -configdir, it stands in for the default folder of configuration
    // snippets.
    std::filesystem::create_directories(folder_.Path() / "xorg.conf.d");
    log_file_ = (options.log_dir.empty() ? folder_.Path() : options.log_dir) / "xorg.log";
    ChildOptions child;
    child.environment = InheritedEnvironment({"PATH"});
    if (!options.log_dir.empty())
        child.stderr_path = options.log_dir / "xorg.stderr";
    // Has to come before PlaceOutputs(): xrandr needs the display name returned here, and its
    // error message reads the log through process_.
    display_name_ = StartReportingXServer(
        process_,
        {"Xorg", "-config", config.string(), "-configdir", (folder_.Path() / "xorg.conf.d").string(),
         "-logfile", log_file_.string(), "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts"},
        std::move(child), options.timeout);
    PlaceOutputs();
}

MultiOutputXServer::~MultiOutputXServer() {
    process_->Stop();
}

// Taken by value because the program name is put in front. Each call is a process of its own that
// must succeed within 20 seconds, so a failed step stops the layout there.
void MultiOutputXServer::Xrandr(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xrandr");
    const auto result = RunCommand(arguments, 20s, {"DISPLAY=" + display_name_});
    if (!result.status.Succeeded())
        throw std::runtime_error("xrandr failed (" + result.status.Describe() + "): " + result.err +
                                 "; Xorg log: " + Log());
}

void MultiOutputXServer::ChangeOutputs(std::vector<Output> outputs) {
    // Checked before any member changes, so a rejected list leaves the current layout as it was.
    if (outputs.empty() || outputs.size() > kDummyOutputs)
        throw std::invalid_argument("MultiOutputXServer needs 1 to 16 outputs");
    // Built from zero and not from screen_, so that the screen can shrink as well as grow.
    Size screen;
    for (const Output& output : outputs) {
        screen.width = std::max(screen.width, output.bounds.Right());
        screen.height = std::max(screen.height, output.bounds.Bottom());
    }
    outputs_ = std::move(outputs);
    screen_ = screen;
    PlaceOutputs();
}

// Modes are created and attached one at a time, but the layout is collected and applied in a
// single xrandr call, so the outputs change together. The loop visits all sixteen outputs, so
// those past the end of the list are switched off explicitly.
void MultiOutputXServer::PlaceOutputs() {
    std::vector<std::string> layout{"--fb", Position({screen_.width, screen_.height})};
    for (std::size_t i = 0; i < kDummyOutputs; ++i) {
        const std::string output = "DUMMY" + std::to_string(i);
        layout.insert(layout.end(), {"--output", output});
        if (i >= outputs_.size()) {
            layout.push_back("--off");
            continue;
        }
        const Size size = outputs_[i].bounds.Extent();
        // A mode name can be created only once on a server, so outputs of equal size, and later
        // layouts, share the mode.
        if (std::find(modes_made_.begin(), modes_made_.end(), size) == modes_made_.end()) {
            auto line = ModeLine(size);
            line.insert(line.begin(), "--newmode");
            Xrandr(line);
            modes_made_.push_back(size);
        }
        // A mode can be used on an output only after it is attached to it, so this runs for each
        // output in use, even when the size is already known.
        Xrandr({"--addmode", output, ModeName(size)});
        layout.insert(layout.end(),
                      {"--mode", ModeName(size), "--pos", Position(outputs_[i].bounds.TopLeft())});
        if (outputs_[i].primary)
            layout.push_back("--primary");
    }
    Xrandr(layout);
    // The driver reports an output it was given a mode on as connected only once asked to probe its
    // outputs, which a plain query does; SDL only reads what the server last found.
    Xrandr({"--query"});
}

std::string MultiOutputXServer::Log() const {
    return ReadTextFile(log_file_) + process_->StderrText();
}

} // namespace harness
