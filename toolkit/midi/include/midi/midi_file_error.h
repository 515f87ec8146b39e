#pragma once

#include <stdexcept>

namespace toolkit::media {

// Its text is a German sentence without a closing full stop: it reaches the player in an error box.
class MidiFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace toolkit::media
