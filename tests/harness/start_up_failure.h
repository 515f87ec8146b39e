#pragma once

#include "desktop.h"
#include "game_session.h"
#include "message_box.h"
#include "temporary_directory.h"
#include "x_client.h"

#include <chrono>
#include <optional>

namespace harness {

// The game started on a desktop from a copy that finds no music, so that its start fails with the
// "Anwendungsfehler" box.
class StartWithoutItsMusic {
public:
    explicit StartWithoutItsMusic(const Desktop& desktop);

    GameSession& Game() { return game_; }
    // The box as `x` sees it; nullopt when none came within `timeout`.
    std::optional<MessageBox> ErrorBox(XClient& x,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    TemporaryDirectory folder_;
    GameSession game_;
};

} // namespace harness
