#pragma once

namespace toolkit {

// A passkey: only T can make a Badge<T>, so a member that takes one can be called from T alone, even
// though it stands among the public ones.
template <class T> class Badge {
    friend T;
    constexpr Badge() = default;

public:
    Badge(const Badge&) = delete;
    Badge& operator=(const Badge&) = delete;
};

} // namespace toolkit
