#pragma once

#include "music_notation.h"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tune {

// How a voice gets its notes: written out bar by bar, or, for bars the score leaves out, drawn from the
// harmony as an oom-pah bass or as off-beat chords.
enum class Role { Notes, Bass, Chords, Drums };

struct Voice {
    std::string id;
    std::string trackName;
    int channel = 1; // 1 to 16, as musicians count; drums play on 10
    int program = 1; // General MIDI, 1 to 128, as the GM table counts
    int volume = 100;
    int pan = 0; // -64 (left) to 63 (right)
    int reverb = 40;
    int chorus = 0;
    int velocity = 80;      // at mezzoforte, before accents
    int lengthPercent = 90; // the sounding part of each written note
    Role role = Role::Notes;
};

struct WrittenNote {
    int startTick = 0; // from the start of its bar
    int ticks = 0;
    std::vector<int> keys; // none for a rest, several for a chord
    bool accent = false;
    bool tieToNext = false;
};

struct Score {
    std::string title;
    int tempo = 120;     // quarter notes per minute
    int beatsPerBar = 4; // quarter-note beats
    int keyFifths = 0;
    int bars = 0;
    std::vector<Voice> voices;
    std::map<int, std::vector<Chord>> harmony;                               // bar -> one chord per beat
    std::map<std::pair<std::string, int>, std::vector<WrittenNote>> written; // (voice, bar) -> its notes
    std::map<int, int> dynamics;      // bar -> velocity in percent of mezzoforte
    std::map<int, std::string> parts; // bar -> name of the part that begins there

    int TicksPerBar() const { return beatsPerBar * kTicksPerQuarter; }
    int EndTick() const { return bars * TicksPerBar(); }
};

class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScoreError naming the line of the first mistake.
Score ParseScore(std::string_view text);

} // namespace tune
