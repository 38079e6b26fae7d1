#include "windows/drag/drag_hand_over.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Report
{
    int effect;
    bool kept;
    bool operator==(const Report&) const = default;
};

// The events of one drag, in order: 'h' handed over, 'e' payload ended, 'f' the target finishing the drop as a
// move, a digit the drag ending with that effect.
std::vector<Report> run(const std::string& events)
{
    std::vector<Report> reports;
    DragHandOver handOver([&reports](int effect, bool kept) { reports.push_back({effect, kept}); });
    for (const char event : events) {
        switch (event) {
        case 'h':
            handOver.handedOver();
            break;
        case 'e':
            handOver.payloadEnded();
            break;
        case 'f':
            handOver.targetFinishedMove();
            break;
        default:
            handOver.dragFinished(event - '0');
            break;
        }
    }
    return reports;
}

TEST(DragHandOver, AMoveCountsOnlyOnceThePasswordReachedTheTarget)
{
    struct Case
    {
        const char* events;
        std::vector<Report> reports;
    };
    const Case cases[] = {
        // Read during the drag (X11 targets that look at the data while the pointer is over them, OLE).
        {"h2e", {{2, false}}},
        // Read after the drop, as X11 targets do: the move is settled then.
        {"2", {}},
        {"2h", {{2, false}}},
        {"2he", {{2, false}}},
        // Never read: kept, and said.
        {"2e", {{0, true}}},
        {"e2", {{0, true}}},
        // The payload's end settles it once; a read after it changes nothing.
        {"2eh", {{0, true}}},
        // Copies, links and drops on nothing are reported as they are, read or not.
        {"1", {{1, false}}},
        {"h1", {{1, false}}},
        {"4e", {{4, false}}},
        {"0", {{0, false}}},
        {"e0", {{0, false}}},
        // A drag reports once, whatever follows.
        {"22h", {{2, false}}},
        {"12h", {{1, false}}},
        // A drop reported as a copy and finished as a move once the target had the password: a move after all,
        // whichever of the two the keypad learns first; not when the payload ended before the target read it.
        {"1hf", {{1, false}, {2, false}}},
        {"1fh", {{1, false}, {2, false}}},
        {"h1fe", {{1, false}, {2, false}}},
        {"1f", {{1, false}}},
        {"1feh", {{1, false}}},
        // A finish changes nothing for a move, already settled or still waiting, nor for a drag that dropped
        // nothing.
        {"2hf", {{2, false}}},
        {"2fe", {{0, true}}},
        {"h0f", {{0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        EXPECT_EQ(run(c.events), c.reports);
    }
}

} // namespace
