/*
 * Turns a score into timed notes with velocities, one part per voice. For each voice the bars are
 * planned in order, from written notes where there are some and otherwise from the harmony for
 * bass and chord voices. Tied notes are then joined, and only after that are sounding lengths and
 * velocities worked out, because both depend on the joined note.
 */
#include "arranger.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace tune {

namespace {

// A note sounds for its voice's share of the written length, but never falls silent much earlier than
// written: long notes stay long.
constexpr int kMaxArticulationGap = kTicksPerQuarter / 2;
// Lower bound on the sounding length, so that heavy shortening never removes a brief note.
constexpr int kMinSoundingTicks = kTicksPerQuarter / 16;
constexpr int kDownbeatAccent = 8;
constexpr int kOffbeatDrop = 4;
constexpr int kShortNoteDrop = 6;
constexpr int kWrittenAccent = 10;
constexpr int kVelocitySpread = 3; // a player's unevenness, plus or minus
constexpr int kMaxVelocity = 118;

// The bass moves among its lower notes, the accompanying chords sit between bass and tune.
constexpr int kBassLowest = 34;    // Bb1
// Added to a chord's root number: root 0 sounds as key 36, root 11 as 47.
constexpr int kBassRootFloor = 36; // roots sound from C2 to B2
constexpr int kBassHighest = 50;
constexpr int kChordLowest = 53;  // F3
constexpr int kChordHighest = 72; // C5
constexpr int kChordCentre = 62;

// Linear congruential generator: the same numbers on every compiler and library, so the file is
// reproducible byte for byte.
class Unevenness {
public:
    explicit Unevenness(std::uint32_t seed) : state_(seed) {}
    int Next() {
        state_ = state_ * 1'103'515'245u + 12'345u;
        // Uses the upper half of the state, since the low bits of such a generator repeat after
        // short periods. The remainder 0 to 6 is shifted to -3 to 3.
        return static_cast<int>((state_ >> 16) % (2 * kVelocitySpread + 1)) - kVelocitySpread;
    }

private:
    std::uint32_t state_;
};

// A note or chord on its way to performance. Times count from the start of the piece, not of the
// bar, so ties can be matched across bar lines.
struct PlannedNote {
    int startTick = 0;
    int ticks = 0;
    std::vector<int> keys;
    bool accent = false;
    bool tieToNext = false;
};

// The first beat is raised, other full beats stay neutral, and notes between beats are lowered,
// those shorter than half a quarter the most.
int MetricAccent(int tickInBar, int ticks) {
    if (tickInBar == 0) {
        return kDownbeatAccent;
    }
    if (tickInBar % kTicksPerQuarter == 0) {
        return 0;
    }
    return ticks < kTicksPerQuarter / 2 ? -kShortNoteDrop : -kOffbeatDrop;
}

int BassRoot(const Chord& chord) {
    return kBassRootFloor + chord.root;
}

// Prefers the fifth below the root: root 40 gives 35. Root 36 would give 31, which is too low, so
// it takes 43 above instead.
int BassFifth(const Chord& chord) {
    const int root = BassRoot(chord);
    const int below = root - 5;
    return below >= kBassLowest ? below : std::min(root + 7, kBassHighest);
}

// Tries each chord tone in range as the bottom note and keeps the stack that moves least from the
// previous voicing. On a tie the lower one stays, because only a smaller distance replaces it. The
// result is empty if no stack fits the range.
std::vector<int> ChordVoicing(const Chord& chord, const std::vector<int>& previous) {
    std::vector<int> best;
    int bestDistance = std::numeric_limits<int>::max();
    for (int bottom = kChordLowest; bottom <= kChordHighest; ++bottom) {
        if (std::find(chord.intervals.begin(), chord.intervals.end(),
                      ((bottom - chord.root) % 12 + 12) % 12) == chord.intervals.end()) {
            continue;
        }
        // The chord's tones stacked upwards from this bottom note, each above the one before.
        std::vector<int> voicing{bottom};
        // This loop ends because the bottom note already matched an interval, so each further
        // octave offers at least one more matching key.
        for (int key = bottom + 1; voicing.size() < chord.intervals.size(); ++key) {
            if (std::find(chord.intervals.begin(), chord.intervals.end(),
                          ((key - chord.root) % 12 + 12) % 12) != chord.intervals.end()) {
                voicing.push_back(key);
            }
        }
        if (voicing.back() > kChordHighest) {
            continue;
        }
        int distance = 0;
        for (std::size_t i = 0; i < voicing.size(); ++i) {
            // The first chord is measured against the centre key. If the previous voicing had
            // fewer notes, its top note stands in for the missing ones.
            distance += std::abs(
                voicing[i] - (previous.empty() ? kChordCentre : previous[std::min(i, previous.size() - 1)]));
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = voicing;
        }
    }
    return best;
}

// Plans and performs a single voice. The bass alternation and the last chord voicing carry over
// from bar to bar, so bars must be planned in ascending order. Planned notes accumulate in the
// object, which is used for one run.
class VoiceArranger {
public:
    VoiceArranger(const Score& score, const Voice& voice, std::uint32_t seed)
        : score_(score), voice_(voice), unevenness_(seed) {}

    VoicePart Arrange() {
        for (int bar = 1; bar <= score_.bars; ++bar) {
            const auto written = score_.written.find({voice_.id, bar});
            // Written bars take precedence over generated accompaniment. A voice with neither a
            // bass nor a chord role is silent in bars without written notes.
            if (written != score_.written.end()) {
                PlanWritten(bar, written->second);
            } else if (voice_.role == Role::Bass) {
                PlanBass(bar);
            } else if (voice_.role == Role::Chords) {
                PlanChords(bar);
            }
        }
        // Must run before Perform, or each piece of a tied note would be shortened and struck
        // separately.
        JoinTies();
        return Perform();
    }

private:
    int BarStart(int bar) const { return (bar - 1) * score_.TicksPerBar(); }

    void PlanWritten(int bar, const std::vector<WrittenNote>& notes) {
        for (const WrittenNote& note : notes) {
            // Entries without keys are rests; later notes carry their own start ticks, so dropping
            // rests shifts nothing.
            if (!note.keys.empty()) {
                planned_.push_back(
                    {BarStart(bar) + note.startTick, note.ticks, note.keys, note.accent, note.tieToNext});
            }
        }
    }

    // Oom: the bass on the first beat (and, in even metres, in the middle of the bar), root and fifth taking
    // turns while a chord lasts. Each part of the form starts again from the root.
    void PlanBass(int bar) {
        // With no remembered chord the comparison below fails, which forces the root.
        if (score_.parts.count(bar) != 0) {
            lastBassChord_.reset();
        }
        const std::vector<Chord>& chords = score_.harmony.at(bar);
        for (int beat = 0; beat < score_.beatsPerBar; ++beat) {
            // Four beats to the bar give beats 0 and 2, three beats only beat 0.
            const bool strong = beat == 0 || (score_.beatsPerBar % 2 == 0 && beat == score_.beatsPerBar / 2);
            if (!strong) {
                continue;
            }
            const Chord& chord = chords[static_cast<std::size_t>(beat)];
            // One chord held over four strong beats gives root, fifth, root, fifth; a change of
            // chord returns to the root at once.
            const bool fifth = lastBassChord_ == chord && lastBassWasRoot_;
            planned_.push_back({BarStart(bar) + beat * kTicksPerQuarter,
                                kTicksPerQuarter,
                                {fifth ? BassFifth(chord) : BassRoot(chord)},
                                false,
                                false});
            lastBassChord_ = chord;
            lastBassWasRoot_ = !fifth;
        }
    }

    // Pah: in three-four time the chord on the beats after the first; in even metres on every off-beat.
    void PlanChords(int bar) {
        const std::vector<Chord>& chords = score_.harmony.at(bar);
        for (int beat = 0; beat < score_.beatsPerBar; ++beat) {
            const Chord& chord = chords[static_cast<std::size_t>(beat)];
            // Updated on every beat, even the silent first one in three-four time, so the next
            // voicing always follows on from the harmony just passed.
            voicing_ = ChordVoicing(chord, voicing_);
            if (score_.beatsPerBar == 3) {
                if (beat > 0) {
                    planned_.push_back(
                        {BarStart(bar) + beat * kTicksPerQuarter, kTicksPerQuarter, voicing_, false, false});
                }
            } else {
                planned_.push_back({BarStart(bar) + beat * kTicksPerQuarter + kTicksPerQuarter / 2,
                                    kTicksPerQuarter / 2, voicing_, false, false});
            }
        }
    }

    // Extends an earlier note when it is tied, has the same keys and ends exactly where this one
    // starts. Taking over the later note's tie flag lets a chain of any length grow into one
    // entry, which keeps the accent of its first note. A tie that finds no partner leaves both
    // notes separate.
    void JoinTies() {
        std::vector<PlannedNote> joined;
        for (PlannedNote& note : planned_) {
            const auto open = std::find_if(joined.rbegin(), joined.rend(), [&](const PlannedNote& earlier) {
                return earlier.tieToNext && earlier.keys == note.keys &&
                       earlier.startTick + earlier.ticks == note.startTick;
            });
            if (open != joined.rend()) {
                open->ticks += note.ticks;
                open->tieToNext = note.tieToNext;
            } else {
                joined.push_back(std::move(note));
            }
        }
        planned_ = std::move(joined);
    }

    VoicePart Perform() {
        VoicePart part{&voice_, {}};
        for (const PlannedNote& note : planned_) {
            const int tickInBar = note.startTick % score_.TicksPerBar();
            const int bar = note.startTick / score_.TicksPerBar() + 1;
            // At 75 percent a quarter loses a quarter of its length. A note of four quarters would
            // lose a whole quarter, but the cap limits that to half a quarter.
            const int gap = std::min(note.ticks * (100 - voice_.lengthPercent) / 100, kMaxArticulationGap);
            const int sounding = std::max(note.ticks - gap, kMinSoundingTicks);
            for (const int key : note.keys) {
                // Dynamics are a percentage looked up for the bar in which the note starts, even
                // if it is held into the next. Velocity 80 at 75 percent gives 60; on an accented
                // downbeat that becomes 60 + 8 + 10 = 78, plus or minus 3. Each key draws its own
                // deviation, so the notes of a chord differ slightly.
                int velocity = voice_.velocity * score_.dynamics.at(bar) / 100 +
                               MetricAccent(tickInBar, note.ticks) + (note.accent ? kWrittenAccent : 0) +
                               unevenness_.Next();
                // The floor is 1 because a MIDI note-on with velocity 0 counts as a note-off.
                velocity = std::clamp(velocity, 1, kMaxVelocity);
                part.notes.push_back({note.startTick, sounding, key, velocity});
            }
        }
        return part;
    }

    const Score& score_;
    const Voice& voice_;
    Unevenness unevenness_;
    std::vector<PlannedNote> planned_;
    // Chord of the latest generated bass note, empty at the start and at each new part of the
    // form.
    std::optional<Chord> lastBassChord_;
    bool lastBassWasRoot_ = false;
    std::vector<int> voicing_;
};

} // namespace

// Each part points at its voice inside the score, so the score must outlive the result. Every
// voice gets its own fixed seed: runs repeat exactly, voices do not share one pattern of
// deviations, and extra notes in one voice leave the others unchanged. Reordering the voices,
// however, changes their seeds.
std::vector<VoicePart> Arrange(const Score& score) {
    std::vector<VoicePart> parts;
    std::uint32_t seed = 20'240'601u;
    for (const Voice& voice : score.voices) {
        parts.push_back(VoiceArranger(score, voice, seed).Arrange());
        seed += 7'919u;
    }
    return parts;
}

} // namespace tune
