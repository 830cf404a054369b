// Typed handles: the id of a timer, a tween, a sequence or a listener is each its own type, so
// one kind handed to another's pause or cancel does not compile. A default handle is none.
#pragma once
#include <cstdint>

namespace eng {

template <class Kind>
class Handle {
public:
    constexpr Handle() = default;
    // Engine use: the managers number their entries from 1.
    constexpr explicit Handle(std::uint64_t value) : value_(value) {}
    constexpr std::uint64_t value() const { return value_; }
    constexpr explicit operator bool() const { return value_ != 0; }
    constexpr bool operator==(const Handle&) const = default;

private:
    std::uint64_t value_ = 0;
};

using TimerId = Handle<struct TimerKind>;
using TweenId = Handle<struct TweenKind>;
using SequenceId = Handle<struct SequenceKind>;
using ListenerId = Handle<struct ListenerKind>;

}  // namespace eng
