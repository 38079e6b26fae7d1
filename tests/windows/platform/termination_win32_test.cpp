#include "support/session_end_sender_win32.h"
#include "support/temp_dir.h"
#include "windows/help/rtf_text_document.h"
#include "windows/platform/termination.h"

#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace {

bool allAre(const std::vector<LRESULT>& answers, LRESULT answer)
{
    return std::all_of(answers.begin(), answers.end(), [answer](LRESULT each) { return each == answer; });
}

// Windows asks whether the session may end while the window thread builds a document: the building stops,
// so that the thread can answer (and the keypad save its settings) in time, and starts over whole once the end
// was called off.
TEST(TerminationWin32, ADocumentStopsBuildingWhenWindowsAsksWhetherTheSessionMayEnd)
{
    TempDir dir;
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 20000; ++i) {
        rtf += i % 2 ? "{\\b w} " : "{\\i w} ";
    }
    std::ofstream(dir / "doc.rtf", std::ios::binary) << rtf << "\\par}";
    const QString path = QString::fromStdString((dir / "doc.rtf").string());
    const auto charactersBuilt = [&path](const std::function<bool()>& stop) {
        return std::unique_ptr<QTextDocument>(loadRtfDocument(path, nullptr, stop))->characterCount();
    };

    QWidget keypad;
    closeOnTermination(&keypad, {});
    const int whole = charactersBuilt(terminationRequested);

    // Windows asks at the building's first look at whether to stop, and the window thread, still building,
    // waits until the question has been answered: from elsewhere, as it does not handle messages meanwhile.
    std::optional<std::vector<LRESULT>> answers;
    const int stopped = charactersBuilt([&answers] {
        if (!answers) {
            answers =
                std::async(std::launch::async, sendToEveryWindowOfThisProcess, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)
                    .get();
        }
        return terminationRequested();
    });
    ASSERT_TRUE(answers.has_value());
    EXPECT_TRUE(!answers->empty() && allAre(*answers, TRUE));
    EXPECT_GT(whole, 20000);
    EXPECT_LT(stopped, whole / 10);

    EXPECT_TRUE(allAre(sendToEveryWindowOfThisProcess(WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF), 0));
    EXPECT_FALSE(terminationRequested()) << "the session goes on";
    EXPECT_EQ(charactersBuilt(terminationRequested), whole);
}

} // namespace
