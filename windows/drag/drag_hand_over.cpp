#include "windows/drag/drag_hand_over.h"

namespace {
constexpr int kMove = 2;
constexpr int kNone = 0;
} // namespace

void DragHandOver::handedOver()
{
    m_handedOver = true;
    if (m_state == State::AwaitingHandOver) {
        settle(kMove, false);
    }
}

void DragHandOver::dragFinished(int effect)
{
    if (m_state != State::Dragging) {
        return;
    }
    if (effect != kMove || m_handedOver) {
        settle(effect, false);
    } else if (m_payloadEnded) {
        settle(kNone, true);
    } else {
        m_state = State::AwaitingHandOver;
    }
}

void DragHandOver::payloadEnded()
{
    m_payloadEnded = true;
    if (m_state == State::AwaitingHandOver) {
        settle(kNone, true);
    }
}

void DragHandOver::settle(int effect, bool kept)
{
    m_state = State::Settled;
    if (m_report) {
        m_report(effect, kept);
    }
}
