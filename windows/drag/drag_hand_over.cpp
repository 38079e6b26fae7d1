#include "windows/drag/drag_hand_over.h"

namespace {
constexpr int kMove = 2;
constexpr int kNone = 0;
} // namespace

void DragHandOver::handedOver()
{
    if (!m_payloadEnded) {
        m_handedOver = true;
    }
    update();
}

void DragHandOver::dragFinished(int effect)
{
    if (m_dragEnded) {
        return;
    }
    m_dragEnded = true;
    m_effect = effect;
    update();
}

void DragHandOver::targetFinishedMove()
{
    m_finishedMove = true;
    update();
}

void DragHandOver::payloadEnded()
{
    m_payloadEnded = true;
    update();
}

void DragHandOver::update()
{
    if (!m_dragEnded || m_final) {
        return;
    }
    // A drag that dropped nothing has no target to finish it.
    if (m_handedOver && (m_effect == kMove || (m_finishedMove && m_effect != kNone))) {
        report(kMove, false);
        m_final = true;
    } else if (m_effect == kMove) {
        // A move that the password has not reached yet: the payload's end says it never will.
        if (m_payloadEnded) {
            report(kNone, true);
            m_final = true;
        }
    } else if (m_reported < 0) {
        report(m_effect, false);
    }
}

void DragHandOver::report(int effect, bool kept)
{
    m_reported = effect;
    if (m_report) {
        m_report(effect, kept);
    }
}
