#pragma once

// A sequence with a gap kept where it was last changed. Entries for a large
// document's paragraphs are added and removed where the user types: in a
// plain vector a new paragraph near the start would move every entry after
// it, megabytes on each Enter, while here only the entries between the last
// change and this one move.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velto::text {

template <typename T>
class GapVector {
public:
    // The gap starts at the front, where the caret is after a load.
    void assign(std::size_t count, const T &value) {
        const std::size_t gap = spare(count);
        items_.assign(gap + count, value);
        gapStart_ = 0;
        gapEnd_ = gap;
    }

    std::size_t size() const { return items_.size() - gap(); }

    T &operator[](std::size_t index) { return items_[index < gapStart_ ? index : index + gap()]; }

    void insert(std::size_t at, std::size_t count, const T &value) {
        moveGap(at);
        if (gap() < count)
            widen(count);
        std::fill_n(items_.begin() + std::ptrdiff_t(gapStart_), count, value);
        gapStart_ += count;
    }

    void erase(std::size_t at, std::size_t count) {
        moveGap(at);
        gapEnd_ += count;
    }

private:
    std::size_t gap() const { return gapEnd_ - gapStart_; }

    void moveGap(std::size_t at) {
        const auto begin = items_.begin();
        if (at < gapStart_) {
            std::move_backward(begin + std::ptrdiff_t(at), begin + std::ptrdiff_t(gapStart_),
                               begin + std::ptrdiff_t(gapEnd_));
            gapEnd_ -= gapStart_ - at;
        } else if (at > gapStart_) {
            const std::size_t moved = at - gapStart_;
            std::move(begin + std::ptrdiff_t(gapEnd_), begin + std::ptrdiff_t(gapEnd_ + moved),
                      begin + std::ptrdiff_t(gapStart_));
            gapEnd_ += moved;
        }
        gapStart_ = at;
    }

    // The gap grows with the sequence, so that widening it, which moves
    // everything after it, is rare.
    static std::size_t spare(std::size_t count) { return std::max(std::size_t(256), count / 64); }

    void widen(std::size_t needed) {
        const std::size_t wanted = std::max(needed, spare(size()));
        items_.insert(items_.begin() + std::ptrdiff_t(gapEnd_), wanted - gap(), T{});
        gapEnd_ = gapStart_ + wanted;
    }

    std::vector<T> items_;
    std::size_t gapStart_ = 0;
    std::size_t gapEnd_ = 0;
};

}  // namespace velto::text
