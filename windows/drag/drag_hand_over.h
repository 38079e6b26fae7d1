#pragma once

#include <functional>
#include <utility>

// Decides, for one drag of the password, which drop effect the keypad logic is told: 2 move, 1 copy, 4 link,
// 0 none. A move counts only once the password was really handed to the drop target; the target's word alone
// would make the field empty itself while the password went nowhere. Where the target asks for the data after
// the drop (X11), the move is settled later than the drag's end: by the hand-over, or by the payload's end
// without one, which is reported as 0 with `kept` set.
//
// An X11 target's word on the drop comes twice: the action it expects while the pointer is over it, which ends
// the drag, and the action it performed, in the message that finishes the drop, which may come after that. A
// drop first reported as a copy and then finished as a move, once the target had the password, is
// reported again, as the move it was; a move is never taken back.
class DragHandOver
{
public:
    using Report = std::function<void(int effect, bool kept)>;

    explicit DragHandOver(Report report) : m_report(std::move(report)) {}

    // The drop target received the password.
    void handedOver();
    // The drag ended with the effect the target reported.
    void dragFinished(int effect);
    // The drop target finished the drop as a move.
    void targetFinishedMove();
    // The payload can hand out nothing more.
    void payloadEnded();

private:
    void update();
    void report(int effect, bool kept);

    Report m_report;
    bool m_dragEnded = false;
    int m_effect = 0;
    // The effect reported last, -1 before the first; final once a move was settled either way.
    int m_reported = -1;
    bool m_final = false;
    bool m_handedOver = false;
    bool m_finishedMove = false;
    bool m_payloadEnded = false;
};
