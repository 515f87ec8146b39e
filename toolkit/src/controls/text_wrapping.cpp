#include "controls/text_wrapping.h"

#include <algorithm>
#include <string_view>

namespace toolkit {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the character after the one starting at `at` starts.
std::size_t NextCharacter(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && IsContinuationByte(text[at]))
        ++at;
    return at;
}

// The bytes of the longest start of `word` in whole characters, at least one, that is at most `width`
// wide. Measured at 1, 2, 4, … characters until one is too wide, then halved between the last two: a
// long word costs a few measurements of about a line's length a line, not one of every prefix.
std::size_t FittingStart(std::string_view word, int width, const TextWidth& measure) {
    std::vector<std::size_t> ends{NextCharacter(word, 0)};
    const auto endOf = [&](std::size_t characters) {
        while (ends.size() < characters && ends.back() < word.size())
            ends.push_back(NextCharacter(word, ends.back()));
        return ends[std::min(characters, ends.size()) - 1];
    };
    const auto fits = [&](std::size_t characters) {
        return measure(std::string(word.substr(0, endOf(characters)))) <= width;
    };
    std::size_t good = 1;
    std::size_t bad = 0;
    while (endOf(good) < word.size()) {
        const std::size_t next = good * 2;
        if (!fits(next)) {
            bad = next;
            break;
        }
        good = next;
    }
    if (bad == 0)
        return word.size();
    while (bad - good > 1) {
        const std::size_t middle = good + (bad - good) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    return endOf(good);
}

void WrapLine(std::string_view line, int width, const TextWidth& measure, std::vector<std::string>& wrapped) {
    std::string current;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t blank = line.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
        std::string_view word = line.substr(start, end - start);
        start = end + 1;
        std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
        if (measure(candidate) <= width) {
            current = std::move(candidate);
            continue;
        }
        if (!current.empty())
            wrapped.push_back(current);
        for (std::size_t cut = FittingStart(word, width, measure); cut < word.size();
             cut = FittingStart(word, width, measure)) {
            wrapped.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
        }
        current = std::string(word);
    }
    wrapped.push_back(current);
}

// The line with "…" at its end, shortened by whole characters until both fit.
std::string WithEllipsis(std::string line, int width, const TextWidth& measure) {
    while (!line.empty() && measure(line + std::string(kEllipsis)) > width) {
        std::size_t cut = line.size() - 1;
        while (cut > 0 && IsContinuationByte(line[cut]))
            --cut;
        line.erase(cut);
    }
    return line + std::string(kEllipsis);
}

} // namespace

std::vector<std::string> WrapText(const std::string& text, int width, const TextWidth& measure,
                                  std::size_t mostLines) {
    std::vector<std::string> wrapped;
    for (const std::string& line : SplitLines(text)) {
        if (wrapped.size() > mostLines)
            break;
        WrapLine(line, width, measure, wrapped);
    }
    if (wrapped.size() > mostLines && mostLines > 0) {
        wrapped.resize(mostLines);
        wrapped.back() = WithEllipsis(std::move(wrapped.back()), width, measure);
    }
    return wrapped;
}

} // namespace toolkit
