// Navigate Back and Forward over the places before the last jumps.
#include "search/NavigationHistory.h"

namespace qf {

// Adds place as the newest entry unless it already is the newest, so two jumps away from one spot
// leave one entry; past kMaxPlaces the oldest are dropped from the front, e.g. a 51st distinct
// push removes the first.
void NavigationHistory::Push(std::deque<NavigationPlace> &places, const NavigationPlace &place) {
    if (!places.empty() && places.back() == place) return;
    places.push_back(place);
    while (places.size() > kMaxPlaces) places.pop_front();
}

void NavigationHistory::Jumped(const NavigationPlace &from, const NavigationPlace &to) {
    if (from == to) return;
    Push(back_, from);
    // Forward entries are dropped even when Push skipped from as a duplicate, so any real jump
    // ends the forward way.
    forward_.clear();
}

std::optional<NavigationPlace> NavigationHistory::Take(std::deque<NavigationPlace> &from,
                                                       std::deque<NavigationPlace> &to,
                                                       const NavigationPlace &current,
                                                       const std::function<bool(const NavigationPlace &)> &usable,
                                                       bool &skipped) {
    // Entries equal to current or refused by usable are popped and lost, not kept for a later
    // call; current is pushed onto to only once a place is found, so a result of nothing leaves to
    // unchanged.
    skipped = false;
    while (!from.empty()) {
        NavigationPlace place = std::move(from.back());
        from.pop_back();
        if (place == current) continue;  // going there would not move
        if (!usable(place)) {
            skipped = true;
            continue;
        }
        Push(to, current);
        return place;
    }
    return std::nullopt;
}

std::optional<NavigationPlace> NavigationHistory::Back(const NavigationPlace &current,
                                                       const std::function<bool(const NavigationPlace &)> &usable,
                                                       bool &skipped) {
    return Take(back_, forward_, current, usable, skipped);
}

std::optional<NavigationPlace> NavigationHistory::Forward(const NavigationPlace &current,
                                                          const std::function<bool(const NavigationPlace &)> &usable,
                                                          bool &skipped) {
    return Take(forward_, back_, current, usable, skipped);
}

void NavigationHistory::Undo(bool back, const NavigationPlace &place) {
    std::deque<NavigationPlace> &from = back ? back_ : forward_;
    std::deque<NavigationPlace> &to = back ? forward_ : back_;
    // Drops the newest entry of the opposite direction, where Take put the then-current place, and
    // puts place back as the newest entry of the direction it came from.
    if (!to.empty()) to.pop_back();
    Push(from, place);
}

}  // namespace qf
