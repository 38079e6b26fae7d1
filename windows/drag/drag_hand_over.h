#pragma once

#include <functional>
#include <utility>

// Decides, for one drag of the password, which drop effect the keypad logic is told: 2 move, 1 copy, 4 link,
// 0 none. A move counts only once the password was really handed to the drop target; the target's word alone
// would make the field empty itself while the password went nowhere. Where the target asks for the data after
// the drop (X11), the move is settled later than the drag's end: by the hand-over, or by the payload's end
// without one, which is reported as 0 with `kept` set.
class DragHandOver
{
public:
    using Report = std::function<void(int effect, bool kept)>;

    explicit DragHandOver(Report report) : m_report(std::move(report)) {}

    // The drop target received the password.
    void handedOver();
    // The drag ended with the effect the target reported.
    void dragFinished(int effect);
    // The payload can hand out nothing more.
    void payloadEnded();

    // Reported already; nothing that follows changes it.
    bool settled() const { return m_state == State::Settled; }

private:
    enum class State
    {
        Dragging,
        AwaitingHandOver,
        Settled,
    };

    void settle(int effect, bool kept);

    Report m_report;
    State m_state = State::Dragging;
    bool m_handedOver = false;
    bool m_payloadEnded = false;
};
