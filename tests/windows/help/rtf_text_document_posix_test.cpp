#include "support/temp_dir.h"
#include "windows/help/rtf_text_document.h"

#include <QTextDocument>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string textOf(const QString& path)
{
    const std::unique_ptr<QTextDocument> document(loadRtfDocument(path, nullptr));
    return document->toPlainText().toStdString();
}

TEST(RtfTextDocumentPosix, AFifoOrADeviceIsNoDocumentAndNeverHoldsTheViewerUp)
{
    TempDir dir;
    const std::string fifo = (dir / "fifo.rtf").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(textOf(QString::fromStdString(fifo)), "Could not read " + fifo + ": it is not a file");
    EXPECT_EQ(textOf("/dev/null"), "Could not read /dev/null: it is not a file");
    EXPECT_EQ(textOf(QString::fromStdString((dir / "none.rtf").string())),
              "Could not read " + (dir / "none.rtf").string() + ": the file does not exist");
}

TEST(RtfTextDocumentPosix, ADocumentOpensWithoutWaitingOnAFifoPutAtItsNameMeanwhile)
{
    // The name turns from a document into a FIFO and back as fast as it can, while the document is opened
    // again and again: an open that followed a look at the name would now and then find the FIFO and wait for
    // its writer for ever (the test's time limit fails it then).
    TempDir dir;
    const std::string name = (dir / "Help.rtf").string();
    const std::string document = (dir / "document").string();
    const std::string fifo = (dir / "fifo").string();
    std::ofstream(document) << "{\\rtf1 text}";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const std::string next = (dir / "next").string();
        for (bool toFifo = true; !done; toFifo = !toFifo) {
            if (::link((toFifo ? fifo : document).c_str(), next.c_str()) == 0) {
                std::rename(next.c_str(), name.c_str());
            }
        }
    });
    int documents = 0;
    for (int i = 0; i < 3000; ++i) {
        documents += textOf(QString::fromStdString(name)) == "text";
    }
    done = true;
    swapper.join();
    EXPECT_GT(documents, 0) << "the document itself was read too";
}

} // namespace
