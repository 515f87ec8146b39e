#include "controls/text_wrapping.h"

namespace toolkit {

namespace {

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

void WrapLine(const std::string& line, int width, const TextWidth& measure,
              std::vector<std::string>& wrapped) {
    const auto fits = [&](const std::string& text) { return measure(text) <= width; };
    std::string current;
    std::string::size_type start = 0;
    while (start <= line.size()) {
        auto end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        std::string word = line.substr(start, end - start);
        start = end + 1;
        const std::string candidate = current.empty() ? word : current + " " + word;
        if (fits(candidate)) {
            current = candidate;
            continue;
        }
        if (!current.empty())
            wrapped.push_back(current);
        current.clear();
        while (!fits(word)) {
            std::string::size_type cut = word.size();
            while (cut > 1 && (!fits(word.substr(0, cut)) || IsContinuationByte(word[cut])))
                --cut;
            while (cut < word.size() && IsContinuationByte(word[cut]))
                ++cut;
            if (cut >= word.size())
                break;
            wrapped.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        current = word;
    }
    wrapped.push_back(current);
}

} // namespace

std::vector<std::string> WrapText(const std::string& text, int width, const TextWidth& measure) {
    std::vector<std::string> wrapped;
    for (const std::string& line : SplitLines(text))
        WrapLine(line, width, measure, wrapped);
    return wrapped;
}

} // namespace toolkit
