// Composes the game's music from its score: compose_tune SCORE OUTPUT.mid
#include "score.h"
#include "score_to_midi.h"

#include <fstream>
#include <iostream>
#include <sstream>

// Exits with 2 for wrong arguments, and with 1 when the score cannot be read or parsed or the
// output cannot be written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: compose_tune SCORE OUTPUT.mid\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "compose_tune: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        const tune::Score score = tune::ParseScore(text.str());
        const std::vector<std::uint8_t> midi = tune::ScoreToMidi(score);
        // Opening truncates the file, so it waits until the MIDI bytes exist: a mistake in the
        // score leaves an earlier output as it was.
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(midi.data()), static_cast<std::streamsize>(midi.size()));
        // Closing flushes the buffer, so the test below also sees errors that surface with the
        // last bytes.
        out.close();
        if (!out) {
            std::cerr << "compose_tune: cannot write " << argv[2] << "\n";
            return 1;
        }
        // For example, 32 bars of 3 beats at tempo 120 last 96 * 60.0 / 120 = 48 s.
        const double seconds = score.bars * score.beatsPerBar * 60.0 / score.tempo;
        std::cout << argv[2] << ": " << score.bars << " bars, " << score.voices.size() << " voices, "
                  << seconds << " s, " << midi.size() << " bytes\n";
    } catch (const tune::ScoreError& error) {
        std::cerr << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
