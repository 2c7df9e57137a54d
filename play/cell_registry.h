#pragma once

// A board registry: cell index (from 1) to the piece standing there. Kept as a flat
// vector so that the per-move board work stays cheap; grows on demand.

#include <cstddef>
#include <memory>
#include <vector>

namespace glimmerly {

template <class T>
class CellRegistry {
public:
    using Ptr = std::shared_ptr<T>;

    // The piece at the cell, or null (also for an index outside the registry).
    Ptr get(int index) const {
        if (index < 1 || static_cast<std::size_t>(index) >= cells_.size()) return nullptr;
        return cells_[static_cast<std::size_t>(index)];
    }
    // The same without taking a reference, for the hot board scans.
    T* peek(int index) const {
        if (index < 1 || static_cast<std::size_t>(index) >= cells_.size()) return nullptr;
        return cells_[static_cast<std::size_t>(index)].get();
    }
    bool has(int index) const {
        return index >= 1 && static_cast<std::size_t>(index) < cells_.size() &&
               cells_[static_cast<std::size_t>(index)] != nullptr;
    }
    void set(int index, Ptr piece) {
        if (index < 1) return;
        if (static_cast<std::size_t>(index) >= cells_.size()) cells_.resize(static_cast<std::size_t>(index) + 1);
        auto& slot = cells_[static_cast<std::size_t>(index)];
        if (slot && !piece) --count_;
        if (!slot && piece) ++count_;
        slot = std::move(piece);
    }
    // Clears the cell only when this very piece stands there.
    void eraseIf(int index, const T* piece) {
        if (has(index) && get(index).get() == piece) set(index, nullptr);
    }
    void clear() {
        cells_.clear();
        count_ = 0;
    }
    int count() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Removes every piece with that time (each leaves the registry) and empties it.
    void removeAll(double time) {
        for (const auto& piece : inIndexOrder()) piece->remove(time);
        clear();
    }

    // The pieces in cell-index order (a copy, so callers may change the registry meanwhile).
    std::vector<Ptr> inIndexOrder() const {
        std::vector<Ptr> pieces;
        pieces.reserve(static_cast<std::size_t>(count_));
        for (const auto& piece : cells_)
            if (piece) pieces.push_back(piece);
        return pieces;
    }

private:
    std::vector<Ptr> cells_;
    int count_ = 0;
};

}  // namespace glimmerly
