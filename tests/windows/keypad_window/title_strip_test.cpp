/*
 * Tests the strip placed at the top of a window through a vertical layout with stretch below it.
 * The fixture's button helper finds a tool button by its accessible name and returns null when
 * none matches. One test compares the shown title with the window title at two widths. The other
 * checks that only the minimise and close buttons exist and that close hides the window.
 */
#include "windows/keypad_window/title_strip.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class TitleStripTest : public ::testing::Test
{
protected:
    TitleStripTest()
    {
        window.setWindowTitle(QStringLiteral("Glyphward OSK 0.0.10 - - by: Ansel Verrick - - glyphward.example"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(strip);
        layout->addStretch();
    }

    QToolButton* button(const char* name) const
    {
        for (QToolButton* button : strip->findChildren<QToolButton*>()) {
            if (button->accessibleName() == QLatin1String(name)) {
                return button;
            }
        }
        return nullptr;
    }

    QWidget window;
    TitleStrip* strip = new TitleStrip(&window);
};

TEST_F(TitleStripTest, TheTitleIsWholeWhereItFitsAndElidedWhereItDoesNot)
{
    window.resize(2000, 80);
    window.show();
    EXPECT_EQ(strip->shownTitle(), window.windowTitle());

    window.resize(200, 80);
    // A zero wait lets the resize and relayout run before the shown title is read; the elided
    // title must be a prefix of the real one followed by an ellipsis.
    QTest::qWait(0);
    const QString shown = strip->shownTitle();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(window.windowTitle().startsWith(shown.chopped(1)));
}

TEST_F(TitleStripTest, ItOffersToMinimiseAndToCloseButNeverToMaximise)
{
    window.show();
    ASSERT_NE(button("Minimize"), nullptr);
    ASSERT_NE(button("Close"), nullptr);
    EXPECT_EQ(strip->findChildren<QToolButton*>().size(), 2);

    button("Close")->click();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
