#pragma once

#include <stdexcept>

namespace toolkit::media {

// A failure of the media system. Its text is a German sentence without a closing full stop: the player
// shows it in an error box.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace toolkit::media
