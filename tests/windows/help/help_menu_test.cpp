/*
 * Drives the help menu through a real keypad window and checks its viewers, its about window and
 * its Contact command. Each fixture builds in-memory settings, a stacking double that logs each
 * window entering or leaving the topmost band, the help menu over the assets directory, and a
 * keypad window wired to that menu. The log is cleared after loading, so each test sees only its
 * own entries. Modal viewers and boxes are answered through whenModal, registered before the
 * command that opens them, because that command waits until the box is gone. Mail links go to a
 * MailLinkCatcher, so no mail program is started.
 */
#include "keypad/program_info.h"
#include "mail_link_catcher.h"
#include "windows/help/about_window.h"
#include "windows/help/document_viewer.h"
#include "windows/help/help_menu.h"
#include "windows/keypad_window/keypad_window.h"
#include "windows/keypad_window/password_edit.h"
#include "windows/when_modal.h"
#include "windows/window_doubles.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture shared by most tests here; the stop test builds its own objects because it needs a stop
// function at construction.
class HelpMenuTest : public ::testing::Test
{
protected:
    // The menu is given its keypad before load, so commands from the keypad's menu reach a menu
    // that knows the window it belongs to.
    HelpMenuTest()
    {
        help.setKeypadWindow(&keypad);
        keypad.load();
        stacking.log.clear();
    }

    // Declaration order is construction order: the menu needs the stacking double, and the keypad
    // needs the settings, the menu and the stacking double, so these must come first.
    MemorySettings settings;
    RecordingStacking stacking;
    HelpMenu help{stacking, QStringLiteral(GLYPHWARD_ASSETS_DIR)};
    KeypadWindow keypad{settings, help, help, stacking};
};

TEST_F(HelpMenuTest, AViewerTakesTheTopmostBandWhileOpenAndGivesItBack)
{
    // Windows keeps a window below those it owns: the keypad takes the band back only once its viewer is gone.
    stacking.watch = [] {
        // The text returned here is appended to each stacking entry. A suffix on an entry
        // therefore shows that a viewer window still existed when that entry was logged.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "frmHelp" || window->objectName() == "frmLicense") {
                return std::string(" while a viewer exists");
            }
        }
        return std::string();
    };
    // The FAQ viewer and the license viewer are checked in turn, each starting from an empty log.
    for (MenuItem item : {MenuItem::HelpFAQ, MenuItem::HelpLicense}) {
        stacking.log.clear();
        QString caption;
        // Records the caption and closes the viewer as soon as it is modal, which lets MenuClicked
        // return.
        whenModal([&](QWidget* viewer) {
            caption = viewer->windowTitle();
            viewer->close();
        });
        keypad.keypad().commands.MenuClicked(item);

        // The keypad must leave the band first and regain it last. Its "on" entry has no suffix,
        // which proves the viewer was destroyed before the keypad took the band back.
        const std::string name = item == MenuItem::HelpFAQ ? "frmHelp" : "frmLicense";
        EXPECT_EQ(stacking.log, (std::vector<std::string>{"frmKeypad off", name + " on while a viewer exists",
                                                          name + " off while a viewer exists", "frmKeypad on"}));
        EXPECT_EQ(caption, item == MenuItem::HelpFAQ ? "Glyphward OSK F.A.Q." : "Glyphward OSK Liscense Agreement");
    }
}

TEST_F(HelpMenuTest, ViewersShowTheirDocumentsAndKeepTheResizeRule)
{
    for (ViewerKind kind : {ViewerKind::Faq, ViewerKind::License}) {
        // Built directly rather than through the menu, so its geometry and accessibility can be
        // inspected while it stays open.
        DocumentViewer viewer(kind, QStringLiteral(GLYPHWARD_ASSETS_DIR), &keypad, stacking);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        const QString text = viewer.view()->toPlainText();
        EXPECT_TRUE(text.startsWith(kind == ViewerKind::Faq ? "Glyphward OSK: questions and answers"
                                                            : "Glyphward OSK License Agreement"))
            << text.left(80).toStdString();
        EXPECT_TRUE(viewer.view()->isReadOnly());

        // To a screen reader: a read-only document named after its viewer, whose text it can read.
        QAccessibleInterface* document = QAccessible::queryAccessibleInterface(viewer.view());
        // The text browser must be exposed to assistive technology as a read-only document with a
        // name and a text interface.
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->role(), QAccessible::Document);
        EXPECT_EQ(document->text(QAccessible::Name), DocumentViewer::caption(kind));
        EXPECT_TRUE(document->state().readOnly);
        ASSERT_NE(document->textInterface(), nullptr);
        EXPECT_EQ(document->textInterface()->text(0, 20), text.left(20));
        // The document counts the end of its last paragraph as a character of its own.
        EXPECT_EQ(document->textInterface()->characterCount(), viewer.view()->document()->characterCount() - 1);

        // Adding 7 before dividing by 15 rounds to the nearest pixel. For example, 593 twips gives
        // 600 / 15 = 40, whereas truncating 593 / 15 would give 39.
        const int below = (DocumentViewer::heightSubtracted(kind) + 7) / 15; // twips to pixels, rounded
        // Growing and then shrinking checks that the rule holds in both directions, not just after
        // the first resize.
        for (QSize size : {QSize(300, 200), QSize(900, 700), QSize(640, 480)}) {
            viewer.resize(size);
            // Lets the resize event reach the viewer so that it places its view before the
            // geometry is read.
            QCoreApplication::processEvents();
            const QRect outer = viewer.frameGeometry();
            // The view sits at the client origin. It is 7 pixels narrower than the frame and
            // `below` pixels shorter than it, and it is never larger than the client area in
            // either dimension.
            const QRect expected(0, 0, std::min(outer.width() - 7, viewer.width()),
                                 std::min(outer.height() - below, viewer.height()));
            EXPECT_EQ(viewer.view()->geometry(), expected) << size.width() << "x" << size.height();
        }
        viewer.close();
    }
}

TEST_F(HelpMenuTest, TextWithoutAColourOfItsOwnTakesThePalettesSoADarkThemeCanReadIt)
{
    // Dark base and window colours with light text. A grey of 30 has a lightness of 30, so the
    // background itself never counts as dim below.
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    for (ViewerKind kind : {ViewerKind::Faq, ViewerKind::License}) {
        DocumentViewer viewer(kind, QStringLiteral(GLYPHWARD_ASSETS_DIR), &keypad, stacking);
        viewer.setPalette(dark);
        viewer.resize(500, 400);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

        // Our documents colour no text of their own: all of it is drawn in the palette's text colour.
        for (QTextBlock block = viewer.view()->document()->begin(); block.isValid(); block = block.next()) {
            // Every fragment in every block must leave its foreground unset, so it is drawn in the
            // palette's text colour.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                EXPECT_EQ(it.fragment().charFormat().foreground().style(), Qt::NoBrush)
                    << it.fragment().text().left(40).toStdString();
            }
        }
        // Renders the viewport and counts light pixels (lightness above 180) and near-black pixels
        // (below 20).
        const QImage shown = viewer.view()->viewport()->grab().toImage();
        int light = 0;
        int dim = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const int lightness = QColor(shown.pixel(x, y)).lightness();
                light += lightness > 180;
                dim += lightness < 20;
            }
        }
        // More than 500 light pixels shows that text was drawn in the palette colour; no
        // near-black pixels shows that no text kept a default black.
        EXPECT_GT(light, 500) << "light text on the dark page";
        EXPECT_EQ(dim, 0) << "no black text on it";
    }

    // A colour that a document does set is kept.
    QTemporaryDir dir;
    // The file takes the FAQ document's name, so a viewer pointed at this directory loads it.
    QFile red(dir.filePath(DocumentViewer::documentName(ViewerKind::Faq)));
    ASSERT_TRUE(red.open(QIODevice::WriteOnly));
    // Colour table entry 1 is (200, 0, 0). "red" uses it through \cf1, while "auto" uses \cf0, the
    // automatic colour, and must stay without a brush. 200 is c8 in hex, hence #c80000.
    red.write("{\\rtf1{\\colortbl;\\red200\\green0\\blue0;}plain {\\cf1 red} {\\cf0 auto}\\par}");
    red.close();
    DocumentViewer viewer(ViewerKind::Faq, dir.path(), &keypad, stacking);
    QStringList coloured;
    // Only the first block is walked: the whole test document is one paragraph. The viewer is
    // never shown, because the document is already built by its constructor.
    for (auto it = viewer.view()->document()->begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().foreground().style() != Qt::NoBrush) {
            coloured << it.fragment().text() + "=" + it.fragment().charFormat().foreground().color().name();
        }
    }
    EXPECT_EQ(coloured, QStringList{"red=#c80000"});
}

TEST_F(HelpMenuTest, ViewersAreOwnedByTheKeypadWindow)
{
    keypad.show();
    for (ViewerKind kind : {ViewerKind::Faq, ViewerKind::License}) {
        DocumentViewer viewer(kind, QStringLiteral(GLYPHWARD_ASSETS_DIR), &keypad, stacking);
        viewer.show();
        // A native window exists only once the viewer has been shown, so the handle is checked
        // before it is used.
        ASSERT_NE(viewer.windowHandle(), nullptr);
        // Ownership is read from the platform window: the viewer's transient parent must be the
        // keypad's window.
        EXPECT_EQ(viewer.windowHandle()->transientParent(), keypad.windowHandle());
        // X11 gets WM_TRANSIENT_FOR for a dialog only (checked with xprop end to end).
        EXPECT_EQ(viewer.windowType(), Qt::Dialog);
        EXPECT_TRUE(viewer.windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) << "still resizable as before";
        viewer.close();
    }
    keypad.hide();
}

TEST_F(HelpMenuTest, SecondaryWindowsLieWhollyOnTheKeypadsScreenFrameIncluded)
{
    keypad.show();
    // The screen's available area, without panels or taskbars, which every frame must lie within.
    const QRect area = keypad.screen()->availableGeometry();
    for (ViewerKind kind : {ViewerKind::Faq, ViewerKind::License}) {
        SCOPED_TRACE(DocumentViewer::caption(kind).toStdString());
        DocumentViewer viewer(kind, QStringLiteral(GLYPHWARD_ASSETS_DIR), &keypad, stacking);
        // At 15 twips to the pixel, 1155 twips is 77 pixels and 345 twips is 23. The top may be up
        // to 30 pixels, for when the title bar needs more room above the client area.
        if (kind == ViewerKind::License) {
            // The client area at 1155, 345 twips, or lower where the title bar would not fit above it.
            EXPECT_EQ(viewer.geometry().left(), area.left() + 77);
            EXPECT_GE(viewer.geometry().top(), area.top() + 23);
            EXPECT_LE(viewer.geometry().top(), area.top() + 30);
        }
        // As on a screen smaller than the design size (at 1.5x scaling, say).
        viewer.resize(area.width() + 300, area.height() + 300);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(viewer.frameGeometry()))
            << "frame " << viewer.frameGeometry().y() << ".." << viewer.frameGeometry().bottom() << " on " << area.y()
            << ".." << area.bottom();
        // The view's bottom edge, and with it the horizontal scroll bar, must not fall below the
        // client area.
        EXPECT_LE(viewer.view()->geometry().bottom(), viewer.height()) << "the view, and its scroll bar, show whole";

        // Pushed past the top edge, the title bar comes back onto the screen.
        viewer.move(viewer.x(), area.top() - 40);
        QCoreApplication::processEvents();
        EXPECT_GE(viewer.frameGeometry().top(), area.top());
        viewer.close();
    }
    // Unlike the viewers, the about window is not modal: OpenAbout returns with the window still
    // up.
    help.OpenAbout();
    ASSERT_NE(help.aboutWindow(), nullptr);
    EXPECT_TRUE(area.contains(help.aboutWindow()->frameGeometry()));
    // The about window opens at a fixed offset from the available area's top-left corner.
    EXPECT_EQ(help.aboutWindow()->pos(), area.topLeft() + QPoint(264, 92));
    // Closes the about window here so it cannot outlive the keypad that the fixture destroys.
    help.CloseSecondaryWindows();
    keypad.hide();
}

TEST(HelpMenuStop, AViewerStoppedBecauseTheProgramIsToEndIsNotShown)
{
    // A document of many runs, whose building asks now and then whether to stop.
    QTemporaryDir dir;
    QFile file(dir.filePath(DocumentViewer::documentName(ViewerKind::Faq)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi ");
    // 5000 alternating bold and italic runs give enough runs for the stop check to be consulted
    // more than once while the document is built.
    for (int i = 0; i < 5000; ++i) {
        file.write(i % 2 ? "{\\b w} " : "{\\i w} ");
    }
    file.write("\\par}");
    file.close();

    // The characters of the document shown, -1 when no viewer was.
    const auto charactersShown = [&dir](std::function<bool()> stop) {
        MemorySettings settings;
        RecordingStacking stacking;
        HelpMenu help(stacking, dir.path(), std::move(stop));
        KeypadWindow keypad(settings, help, help, stacking);
        help.setKeypadWindow(&keypad);
        keypad.load();
        int characters = -1;
        // Records the shown document's size if a viewer turns modal, then closes it so that
        // OpenFaq can return.
        const QPointer<QTimer> poll = whenModal([&characters](QWidget* modal) {
            characters = modal->findChild<QTextBrowser*>("rtbMain")->document()->characterCount();
            modal->close();
        });
        help.OpenFaq();
        // Deletes the polling timer if it is still alive, so it cannot fire in a later test. If
        // whenModal has already removed it, the QPointer is null and deleting null does nothing.
        delete poll.data();
        // The keypad is given its band back either way.
        EXPECT_EQ(stacking.log.back(), "frmKeypad on");
        return characters;
    };
    // With no stop function, the whole document is shown: 5000 words and the blanks between them
    // come to over 10,000 characters.
    EXPECT_GT(charactersShown({}), 10000);
    // Asked to end while the document is being built.
    int asked = 0;
    // Answers "go on" to the first question and "stop" to every later one, so building stops
    // partway. -1 shows that no viewer reached the screen.
    EXPECT_EQ(charactersShown([&asked] { return ++asked > 1; }), -1) << "a document cut short was shown";
    // More than one question proves the stop was requested while the document was being built, not
    // only before.
    EXPECT_GT(asked, 1);
}

TEST_F(HelpMenuTest, AMissingDocumentIsNamedInTheView)
{
    // The FAQ document's file name is Help.rtf. The message shows its full path with the
    // platform's separators.
    DocumentViewer viewer(ViewerKind::Faq, QStringLiteral("/nonexistent"), &keypad, stacking);
    EXPECT_EQ(viewer.view()->toPlainText(), QDir::toNativeSeparators("/nonexistent/Help.rtf")
                                                .prepend("Could not read ")
                                                .append(": the file does not exist"));

    QTemporaryDir dir;
    // The license document's file name. The file exists but holds plain text, so it fails as "not
    // an RTF document" rather than as missing.
    QFile plain(dir.filePath("GlyphwardLiscense.rtf"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("Just some text.\n");
    plain.close();
    DocumentViewer notRtf(ViewerKind::License, dir.path(), &keypad, stacking);
    EXPECT_EQ(notRtf.view()->toPlainText(),
              QDir::toNativeSeparators(dir.filePath("GlyphwardLiscense.rtf")).prepend("Could not read ") +
                  ": not an RTF document");
}

TEST_F(HelpMenuTest, AboutShowsTheVersionAndClosesByItselfHandingTheBandBack)
{
    // A 100 ms interval keeps the self-closing wait short. The 2000 ms limit below leaves ample
    // slack.
    help.setAboutInterval(100);
    keypad.keypad().commands.MenuClicked(MenuItem::HelpAbout);
    AboutWindow* about = help.aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), keypad.windowTitle());
    // The labels are found by object name and must show the version, the byline and the program's
    // web address.
    EXPECT_EQ(about->findChild<QLabel*>("lblVersion")->text(), "0.0.10");
    EXPECT_EQ(about->findChild<QLabel*>("lblAVerrick")->text(), "By: Ansel Verrick");
    EXPECT_EQ(about->findChild<QLabel*>("lblWeb")->text().toStdString(), glyphward::kWebAddress);
    EXPECT_TRUE(about->windowFlags() & Qt::FramelessWindowHint);

    EXPECT_TRUE(QTest::qWaitFor([&] { return help.aboutWindow() == nullptr; }, 2000));
    // The keypad leaves the band before the about window takes it, and gets it back only after the
    // about window leaves it.
    EXPECT_EQ(stacking.log, (std::vector<std::string>{"frmKeypad off", "frmAboutGlyphward on", "frmAboutGlyphward off",
                                                      "frmKeypad on"}));
}

TEST_F(HelpMenuTest, EscWhileAboutIsUpClosesItAndLeavesTheKeypadAsItWas)
{
    keypad.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&keypad));
    // Types one character, so a length of 1 afterwards shows the keypad's field was neither
    // cleared nor extended by Esc.
    keypad.keypad().keys.PressKey("cmdA");
    keypad.keypad().commands.MenuClicked(MenuItem::HelpAbout);
    ASSERT_NE(help.aboutWindow(), nullptr);
    // The keys go where a user's would: to the window that is active now.
    ASSERT_TRUE(QTest::qWaitForWindowActive(help.aboutWindow()));

    // Sends Esc to whichever window is active, which was just confirmed to be the about window.
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);

    EXPECT_TRUE(QTest::qWaitFor([&] { return help.aboutWindow() == nullptr; }, 1000));
    EXPECT_TRUE(keypad.isVisible());
    EXPECT_EQ(keypad.field()->textLength(), 1u);
    // No settings writes means the keypad never went through its shutdown, which saves settings.
    EXPECT_TRUE(settings.writes.empty()) << "the keypad did not shut down";
}

TEST_F(HelpMenuTest, ClickingAnAboutTextClosesItAtOnceButNotThePicture)
{
    for (const char* label : {"lblVersion", "lblAVerrick", "lblWeb"}) {
        help.OpenAbout();
        AboutWindow* about = help.aboutWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
        // The picture label must ignore clicks: the about window is still the same object
        // afterwards.
        QTest::mouseClick(about->findChild<QLabel*>("Image2"), Qt::LeftButton);
        ASSERT_EQ(help.aboutWindow(), about) << "a click on the picture does nothing";

        // Each text label closes the window on a click; the loop reopens it for the next label.
        QTest::mouseClick(about->findChild<QLabel*>(label), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return help.aboutWindow() == nullptr; }, 1000)) << label;
    }
}

TEST_F(HelpMenuTest, AboutAgainBringsItForwardWithoutRestartingItsTimer)
{
    // Opens at 0 ms and again at 250 ms. The window must be gone within 300 ms after that, i.e. by
    // 550 ms, while a restarted timer would keep it up until 650 ms.
    help.setAboutInterval(400);
    help.OpenAbout();
    AboutWindow* about = help.aboutWindow();
    QTest::qWait(250);
    help.OpenAbout();
    EXPECT_EQ(help.aboutWindow(), about);
    EXPECT_TRUE(QTest::qWaitFor([&] { return help.aboutWindow() == nullptr; }, 300))
        << "closes 400 ms after the first opening, not the second";
}

TEST_F(HelpMenuTest, ClosingTheKeypadClosesTheAboutWindow)
{
    keypad.show();
    help.OpenAbout();
    ASSERT_NE(help.aboutWindow(), nullptr);

    keypad.close();

    EXPECT_TRUE(QTest::qWaitFor([&] { return help.aboutWindow() == nullptr; }, 1000));
    // The same count of settings writes is expected in the Contact test when the keypad closes,
    // showing that the keypad shut down fully.
    EXPECT_EQ(settings.writes.size(), 3u);
}

TEST_F(HelpMenuTest, ClosingTheKeypadWhileContactAsksOpensNoMailLink)
{
    const MailLinkCatcher catcher;
    ASSERT_TRUE(catcher.isReady());
    // As a termination signal does: the keypad closes from the event loop that the box runs.
    whenModal([this](QWidget*) { keypad.close(); });
    // A box left up would keep the command waiting for ever: dismissed here after a while, and the test fails.
    bool leftUp = false;
    // Dismisses a box still up after 5 seconds and records that it was left up, so the command
    // returns and the failure is reported.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&leftUp] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            leftUp = true;
            modal->close();
        }
    });
    watchdog.start(5000);

    keypad.keypad().commands.MenuClicked(MenuItem::HelpContact);

    EXPECT_FALSE(leftUp) << "closing the keypad left the Contact box up";
    // Waits up to a second for a link that must not come, since the question was never answered.
    EXPECT_TRUE(catcher.links(1000).isEmpty());
    EXPECT_EQ(settings.writes.size(), 3u) << "the settings were saved";
    // No modal widget may remain after the command returns.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HelpMenuTest, ContactAsksForAReportThenOpensTheMailLink)
{
    const MailLinkCatcher catcher;
    ASSERT_TRUE(catcher.isReady());
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool linkOpenedBeforeDismissal = true;
    // Checks the box's title, text and icon, and whether a link had already been opened, before
    // accepting the box.
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        // The link must be opened only after the box is dismissed, so the catcher must still be
        // empty at this point.
        linkOpenedBeforeDismissal = !catcher.links().isEmpty();
        box->accept();
    });

    keypad.keypad().commands.MenuClicked(MenuItem::HelpContact);

    EXPECT_EQ(title, "Contact Brivex");
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(text.toStdString(), "If you are reporting a error, please give me a detailed description of the error "
                                  "and what you were doing when it occured.  Thank You!  " +
                                      std::string(glyphward::kSupportAddress));
    EXPECT_FALSE(linkOpenedBeforeDismissal);
    // Where the catcher runs in another process, allows up to 10 seconds for the link to arrive.
    // Exactly one link is expected.
    const QStringList links = catcher.links(10000);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.front().toStdString(),
              "mailto:" + std::string(glyphward::kSupportAddress) + "?subject=Glyphward User");
}

} // namespace
