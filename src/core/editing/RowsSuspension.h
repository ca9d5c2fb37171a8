#pragma once

#include <functional>

namespace zvit {

class RowReactions;

// The row reactions suspended for the life of a scope and resumed on every way out of it,
// a failure or an exception included, so that no bulk command leaves them off.
//
// The main window suspends more than the reactions (it also freezes the grid and the
// header boxes' change reaction): it passes its own SuspendRowReactions as `suspend`.
// Without one the reactions' own suspension is used.
class RowsSuspension {
public:
    using Suspender = std::function<void(bool)>;

    explicit RowsSuspension(RowReactions& reactions, Suspender suspend = {});
    ~RowsSuspension();
    RowsSuspension(const RowsSuspension&) = delete;
    RowsSuspension& operator=(const RowsSuspension&) = delete;

    // Resumes now; later calls and the end of the scope do nothing more.
    void resume();

private:
    RowReactions& m_reactions;
    Suspender m_suspend;
    bool m_suspended = true;
};

}  // namespace zvit
