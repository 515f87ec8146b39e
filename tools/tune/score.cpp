/*
 * Reads the text of a score into a Score and stops at the first mistake with a ScoreError. Each
 * line is split into words, and the first word decides what the rest means: a setting, a voice
 * declaration, or content for a list of bars. ScoreParser gathers the results in one Score, and
 * later lines are checked against what earlier ones stored, so the meter, the number of bars and
 * the voices must precede the bar lines that depend on them. Once the text is read, Finish checks
 * the score as a whole and fills in missing dynamics.
 */
#include "score.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

namespace tune {

namespace {

constexpr int kDrumChannel = 10;

// Words end at blanks, except that a quoted text is one word without its quotes, and "" gives an
// empty word. A quote counts only at the start of a word.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        // getline leaves the '\r' of a Windows line ending in place, so it counts as a blank here.
        if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
            ++at;
        } else if (line[at] == '#') {
            break; // '#' opens a comment only at the start of a word, so "F#4" stays a note
        } else if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                throw ScoreError("unclosed quote");
            }
            words.emplace_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            // Without a further blank find_first_of returns npos, which min turns into the end of
            // the line.
            const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
            words.emplace_back(line.substr(at, end - at));
            at = end;
        }
    }
    return words;
}

// The limits are inclusive, and the whole text must be a number: "12x", "+5" and an empty text are
// refused.
int ToInt(std::string_view text, int low, int high, std::string_view what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        throw ScoreError(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + std::string(text) + "'");
    }
    return value;
}

// "5", "1-8", "17,19,21-23:" (the colon closes the list).
std::vector<int> ParseBars(std::string_view text, int bars) {
    if (text.empty() || text.back() != ':') {
        throw ScoreError("expected a bar list ending in ':', not '" + std::string(text) + "'");
    }
    // Without this check the range below would be 1 to 0, and the message would not name the real
    // cause.
    if (bars == 0) {
        throw ScoreError("'bars' must come before the first bar");
    }
    text.remove_suffix(1);
    std::vector<int> list;
    while (!text.empty()) {
        const std::size_t comma = std::min(text.find(','), text.size());
        const std::string_view item = text.substr(0, comma);
        const std::size_t dash = item.find('-');
        const int first = ToInt(item.substr(0, dash), 1, bars, "a bar");
        // The first bar serves as the lower limit for the last, so a backward range such as "8-5"
        // is an error, not an empty list.
        const int last =
            dash == std::string_view::npos ? first : ToInt(item.substr(dash + 1), first, bars, "a bar");
        for (int bar = first; bar <= last; ++bar) {
            list.push_back(bar);
        }
        // Skips the comma as well; after the last item there is none, and min keeps the step
        // inside the view.
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return list;
}

Role ParseRole(std::string_view text) {
    if (text == "notes") {
        return Role::Notes;
    }
    if (text == "bass") {
        return Role::Bass;
    }
    if (text == "chords") {
        return Role::Chords;
    }
    if (text == "drums") {
        return Role::Drums;
    }
    throw ScoreError("a voice plays notes, bass, chords or drums, not '" + std::string(text) + "'");
}

Voice ParseVoice(const std::vector<std::string>& words) {
    // The keyword, the id and the name make three words, and each setting adds two, so a valid
    // count is odd: 3, 5, 7 and so on.
    if (words.size() < 3 || words.size() % 2 == 0) {
        throw ScoreError("expected: voice ID \"Track name\" followed by pairs of setting and value");
    }
    Voice voice;
    voice.id = words[1];
    voice.trackName = words[2];
    for (std::size_t i = 3; i + 1 < words.size(); i += 2) {
        const std::string& key = words[i];
        const std::string& value = words[i + 1];
        if (key == "channel") {
            voice.channel = ToInt(value, 1, 16, key);
        } else if (key == "program") {
            voice.program = ToInt(value, 1, 128, key);
        } else if (key == "volume") {
            voice.volume = ToInt(value, 0, 127, key);
        } else if (key == "pan") {
            voice.pan = ToInt(value, -64, 63, key);
        } else if (key == "reverb") {
            voice.reverb = ToInt(value, 0, 127, key);
        } else if (key == "chorus") {
            voice.chorus = ToInt(value, 0, 127, key);
        } else if (key == "velocity") {
            voice.velocity = ToInt(value, 1, 127, key);
        } else if (key == "length") {
            voice.lengthPercent = ToInt(value, 5, 100, key);
        } else if (key == "plays") {
            voice.role = ParseRole(value);
        } else {
            throw ScoreError("unknown voice setting '" + key + "'");
        }
    }
    // Checked after the loop because the settings may come in any order. A drum voice must
    // therefore state both "channel 10" and "plays drums", as the defaults are channel 1 and
    // notes.
    if ((voice.role == Role::Drums) != (voice.channel == kDrumChannel)) {
        throw ScoreError("drums play on channel 10, and only drums do");
    }
    return voice;
}

int DynamicPercent(std::string_view mark) {
    constexpr std::pair<std::string_view, int> kMarks[] = {
        {"pp", 55}, {"p", 68}, {"mp", 84}, {"mf", 100}, {"f", 110}};
    for (const auto& [name, percent] : kMarks) {
        if (mark == name) {
            return percent;
        }
    }
    throw ScoreError("dynamics are pp, p, mp, mf or f, not '" + std::string(mark) + "'");
}

// Peels the token from the outside in. For ">C4+E4/4.~" the accent and the tie go first, "4."
// gives 720 ticks, and "C4+E4" gives the keys 60 and 64. The start tick stays 0 until AddBars sets
// it.
WrittenNote ParseNote(std::string_view token, bool drums) {
    WrittenNote note;
    if (!token.empty() && token.front() == '>') {
        note.accent = true;
        token.remove_prefix(1);
    }
    if (!token.empty() && token.back() == '~') {
        note.tieToNext = true;
        token.remove_suffix(1);
    }
    // The tie mark has to be gone by now, or "4~" would reach ParseDurationTicks and be refused.
    const std::size_t slash = token.rfind('/');
    const auto ticks =
        slash == std::string_view::npos ? std::nullopt : ParseDurationTicks(token.substr(slash + 1));
    if (!ticks) {
        throw ScoreError("'" + std::string(token) +
                         "' needs a duration after '/': 1, 2, 4, 8 or 16, maybe dotted");
    }
    note.ticks = *ticks;
    std::string_view body = token.substr(0, slash);
    // A rest returns with no keys, which is what marks it as a rest.
    if (body == "r") {
        if (note.tieToNext || note.accent) {
            throw ScoreError("a rest is neither tied nor accented");
        }
        return note;
    }
    while (!body.empty()) {
        const std::size_t plus = std::min(body.find('+'), body.size());
        const std::string_view name = body.substr(0, plus);
        const auto key = drums ? ParseDrum(name) : ParsePitch(name);
        if (!key) {
            throw ScoreError("'" + std::string(name) + "' is no " +
                             (drums ? "drum" : "note name with octave"));
        }
        note.keys.push_back(*key);
        body.remove_prefix(std::min(plus + 1, body.size()));
    }
    return note;
}

// Holds the score while it grows. Parse moves the result out, so a parser serves for one text.
class ScoreParser {
public:
    Score Parse(std::string_view text) {
        std::istringstream lines{std::string(text)};
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            // Blank and comment lines count too, so the number in a message matches the one an
            // editor shows.
            ++number;
            try {
                ParseLine(SplitWords(line));
            } catch (const ScoreError& error) {
                // The helpers know nothing of line numbers; the position is added here, in one
                // place.
                throw ScoreError("line " + std::to_string(number) + ": " + error.what());
            }
        }
        // Runs after the last line, since only then is it known what is absent. Its messages carry
        // no line number, as they concern the whole score.
        Finish();
        // A member is not moved implicitly on return, so without std::move the whole score would
        // be copied.
        return std::move(score_);
    }

private:
    void ParseLine(const std::vector<std::string>& words) {
        if (words.empty()) {
            return;
        }
        const std::string& keyword = words[0];
        if (keyword == "title") {
            score_.title = Rest(words, 1);
        } else if (keyword == "tempo") {
            score_.tempo = ToInt(Single(words), 20, 300, "the tempo");
        } else if (keyword == "meter") {
            ParseMeter(Single(words));
        } else if (keyword == "key") {
            const auto fifths = ParseMajorKey(Single(words));
            if (!fifths) {
                throw ScoreError("unknown major key '" + words[1] + "'");
            }
            score_.keyFifths = *fifths;
        } else if (keyword == "bars") {
            score_.bars = ToInt(Single(words), 1, 1000, "the number of bars");
        } else if (keyword == "voice") {
            AddVoice(ParseVoice(words));
        } else {
            // Any other first word is taken for a bar line; AddBars reports it if it names no
            // voice either.
            ParseBarLine(keyword, words);
        }
    }

    // KEYWORD BARS: CONTENT, where the bar list may be spread over several words ("1-2, 5:").
    void ParseBarLine(const std::string& keyword, const std::vector<std::string>& words) {
        std::string barText;
        std::size_t content = 1;
        // Joins words up to the one that ends in a colon: "1-2," and "5:" become "1-2,5:", and
        // content then points at the first word after the list. If no colon turns up, the loop
        // uses up all words and the empty rest is reported below.
        while (content < words.size() && (barText.empty() || barText.back() != ':')) {
            barText += words[content++];
        }
        const std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(content),
                                            words.end());
        if (rest.empty()) {
            throw ScoreError("expected: " + keyword + " BARS: ...");
        }
        const std::vector<int> bars = ParseBars(barText, score_.bars);
        if (keyword == "part") {
            for (const int bar : bars) {
                // A later line for the same bar replaces the name, and dynamics work the same way,
                // whereas harmony and written notes refuse a second entry.
                score_.parts[bar] = Rest(rest, 0);
            }
        } else if (keyword == "dynamics") {
            if (rest.size() != 1) {
                throw ScoreError("dynamics take one mark");
            }
            for (const int bar : bars) {
                score_.dynamics[bar] = DynamicPercent(rest.at(0));
            }
        } else if (keyword == "harmony") {
            AddHarmony(bars, rest);
        } else {
            AddBars(keyword, bars, rest);
        }
    }

    static const std::string& Single(const std::vector<std::string>& words) {
        if (words.size() != 2) {
            throw ScoreError("'" + words[0] + "' takes exactly one value");
        }
        return words[1];
    }

    // Joins with single spaces, so a title or part name may stand without quotes; runs of blanks
    // survive only inside quotes.
    static std::string Rest(const std::vector<std::string>& words, std::size_t from) {
        std::string joined;
        for (std::size_t i = from; i < words.size(); ++i) {
            joined += (joined.empty() ? "" : " ") + words[i];
        }
        return joined;
    }

    void ParseMeter(std::string_view text) {
        const std::size_t slash = text.find('/');
        if (slash == std::string_view::npos || text.substr(slash + 1) != "4") {
            throw ScoreError("the meter counts quarter notes, like 3/4 or 2/4");
        }
        // Bar lines are measured with the value in force when they are read, so the meter has to
        // come before harmony and notes.
        score_.beatsPerBar = ToInt(text.substr(0, slash), 2, 4, "the beats per bar");
    }

    // A voice without a channel setting gets channel 1, so only one voice may leave it out. As
    // channels are unique and run from 1 to 16, a score has at most 16 voices.
    void AddVoice(Voice voice) {
        for (const Voice& other : score_.voices) {
            if (other.id == voice.id || other.channel == voice.channel) {
                throw ScoreError("voice '" + voice.id + "' repeats the name or channel of '" + other.id +
                                 "'");
            }
        }
        score_.voices.push_back(std::move(voice));
    }

    void AddHarmony(const std::vector<int>& bars, const std::vector<std::string>& symbols) {
        std::vector<Chord> chords;
        for (const std::string& symbol : symbols) {
            const auto chord = ParseChord(symbol);
            if (!chord) {
                throw ScoreError("'" + symbol + "' is no chord symbol this score knows");
            }
            chords.push_back(*chord);
        }
        // A single chord is repeated for each beat: "F" in 3/4 is stored as F, F, F. Readers of
        // the harmony can thus index it by beat.
        if (chords.size() == 1) {
            chords.resize(static_cast<std::size_t>(score_.beatsPerBar), chords.front());
        }
        if (chords.size() != static_cast<std::size_t>(score_.beatsPerBar)) {
            throw ScoreError("a bar's harmony is one chord, or one chord per beat");
        }
        for (const int bar : bars) {
            // emplace does not overwrite; its false result reveals a bar that already has chords,
            // including one listed twice on the same line.
            if (!score_.harmony.emplace(bar, chords).second) {
                throw ScoreError("bar " + std::to_string(bar) + " has its harmony twice");
            }
        }
    }

    // Parses the notes once and stores a copy for every bar in the list, so the start ticks count
    // from the bar line and not from the start of the piece.
    void AddBars(const std::string& voiceId, const std::vector<int>& bars,
                 const std::vector<std::string>& tokens) {
        const auto voice = std::find_if(score_.voices.begin(), score_.voices.end(),
                                        [&](const Voice& v) { return v.id == voiceId; });
        if (voice == score_.voices.end()) {
            throw ScoreError("'" + voiceId + "' is neither a keyword nor a voice declared above");
        }
        std::vector<WrittenNote> notes;
        int at = 0;
        for (const std::string& token : tokens) {
            // The role decides whether names are read as drums or pitches, which is why the voice
            // must be declared before its bars.
            WrittenNote note = ParseNote(token, voice->role == Role::Drums);
            note.startTick = at;
            at += note.ticks;
            notes.push_back(std::move(note));
        }
        // Notes must fill the bar exactly, and silence has to be written as rests. In 3/4, "C4/4
        // E4/2" gives 480 + 960 = 1440 ticks and passes.
        if (at != score_.TicksPerBar()) {
            throw ScoreError("the notes fill " + std::to_string(at) + " ticks, a bar has " +
                             std::to_string(score_.TicksPerBar()));
        }
        for (const int bar : bars) {
            if (!score_.written.emplace(std::pair(voice->id, bar), notes).second) {
                throw ScoreError("bar " + std::to_string(bar) + " of " + voice->id + " is written twice");
            }
        }
    }

    void Finish() {
        if (score_.bars == 0 || score_.voices.empty()) {
            throw ScoreError("a score needs 'bars' and at least one voice");
        }
        const bool accompanied = std::any_of(score_.voices.begin(), score_.voices.end(), [](const Voice& v) {
            return v.role == Role::Bass || v.role == Role::Chords;
        });
        for (int bar = 1; bar <= score_.bars; ++bar) {
            // With a bass or chords voice, each bar needs harmony, even one whose notes are
            // written out for that voice.
            if (accompanied && score_.harmony.count(bar) == 0) {
                throw ScoreError("bar " + std::to_string(bar) + " has no harmony for the accompaniment");
            }
            // emplace leaves marks from the score alone and gives the other bars 100 percent. A
            // mark holds just for the bars it lists and does not carry on to the next, and
            // afterwards each bar of the piece has an entry.
            score_.dynamics.emplace(bar, DynamicPercent("mf"));
        }
    }

    Score score_;
};

} // namespace

Score ParseScore(std::string_view text) {
    return ScoreParser().Parse(text);
}

} // namespace tune
