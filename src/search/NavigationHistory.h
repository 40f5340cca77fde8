// The places before the last jumps (Go to Definition, an include opened,
// Go to Symbol, Go to Line, an error line, a recent file), for Navigate Back
// and Navigate Forward. No window is needed.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace qf {

// A file (empty: the untitled document) and a caret position in it.
struct NavigationPlace {
    std::string path;
    std::size_t position = 0;
    bool operator==(const NavigationPlace &) const = default;
};

class NavigationHistory {
public:
    static constexpr std::size_t kMaxPlaces = 50;

    // A jump went from one place to another: the first is the way back, and
    // the way forward is given up. A jump that moved nothing is no jump.
    void Jumped(const NavigationPlace &from, const NavigationPlace &to);

    // The newest way back (or forward) that usable accepts, the places it
    // refuses on the way dropped (skipped is set when there were any). The
    // current place becomes the first of the other direction. Nothing when no
    // usable place is left.
    std::optional<NavigationPlace> Back(const NavigationPlace &current,
                                        const std::function<bool(const NavigationPlace &)> &usable, bool &skipped);
    std::optional<NavigationPlace> Forward(const NavigationPlace &current,
                                           const std::function<bool(const NavigationPlace &)> &usable, bool &skipped);

    // The place Back (or Forward) gave could not be reached (the user
    // cancelled the question): the way is as it was before.
    void Undo(bool back, const NavigationPlace &place);

    bool CanGoBack() const { return !back_.empty(); }
    bool CanGoForward() const { return !forward_.empty(); }
    std::size_t BackCount() const { return back_.size(); }

private:
    static void Push(std::deque<NavigationPlace> &places, const NavigationPlace &place);
    static std::optional<NavigationPlace> Take(std::deque<NavigationPlace> &from, std::deque<NavigationPlace> &to,
                                               const NavigationPlace &current,
                                               const std::function<bool(const NavigationPlace &)> &usable,
                                               bool &skipped);

    std::deque<NavigationPlace> back_;     // newest last
    std::deque<NavigationPlace> forward_;  // newest last
};

}  // namespace qf
