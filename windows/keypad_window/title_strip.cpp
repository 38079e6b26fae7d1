/*
 * Draws a title bar for the window it is given. The constructor places a minimise and a close
 * button at the right edge and connects them to that window. Painting draws the window's bold
 * title, elided to fit the space left of the buttons, above a thin line along the bottom. The
 * strip repaints whenever the window's title changes, and a left press hands the drag to the
 * window system.
 */
#include "windows/keypad_window/title_strip.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace {
// A fixed height, which sizeHint() reports whatever the buttons ask for.
constexpr int kHeight = 30;
constexpr int kMargin = 6;
} // namespace

TitleStrip::TitleStrip(QWidget* window)
    : QWidget(window), m_window(window), m_minimize(new QToolButton(this)), m_close(new QToolButton(this))
{
    setObjectName("keypadTitle");
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMargin, 2, kMargin, 2);
    layout->setSpacing(2);
    // The stretch comes first, so it pushes the buttons to the right and leaves the left side for
    // the title that paintEvent() draws.
    layout->addStretch();
    const struct
    {
        QToolButton* button;
        QStyle::StandardPixmap icon;
        const char* name;
    } buttons[] = {
        {m_minimize, QStyle::SP_TitleBarMinButton, "Minimize"},
        {m_close, QStyle::SP_TitleBarCloseButton, "Close"},
    };
    for (const auto& b : buttons) {
        b.button->setIcon(style()->standardIcon(b.icon, nullptr, this));
        b.button->setAutoRaise(true);
        b.button->setFocusPolicy(Qt::NoFocus);
        b.button->setAccessibleName(QString::fromLatin1(b.name));
        b.button->setToolTip(QString::fromLatin1(b.name));
        layout->addWidget(b.button);
    }
    connect(m_minimize, &QToolButton::clicked, this, [this] { m_window->showMinimized(); });
    connect(m_close, &QToolButton::clicked, this, [this] { m_window->close(); });
    // The title is painted rather than held in a label, so a new title only shows after a repaint.
    connect(m_window, &QWidget::windowTitleChanged, this, [this] { update(); });
}

QSize TitleStrip::sizeHint() const
{
    return {QWidget::sizeHint().width(), kHeight};
}

QRect TitleStrip::titleArea() const
{
    // The title runs from the left margin to one margin short of the minimise button: with that
    // button at x = 200, the width is 200 − 12 = 188, ending at x = 194.
    return QRect(kMargin, 0, m_minimize->geometry().left() - 2 * kMargin, height());
}

QFont TitleStrip::titleFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QString TitleStrip::shownTitle() const
{
    // A strip narrower than the margins gives a negative width, which is clamped to zero here.
    return QFontMetrics(titleFont())
        .elidedText(m_window->windowTitle(), Qt::ElideRight, std::max(titleArea().width(), 0));
}

void TitleStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(titleFont());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(titleArea(), Qt::AlignVCenter | Qt::AlignLeft, shownTitle());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

void TitleStrip::mousePressEvent(QMouseEvent* event)
{
    // The compositor moves the window, as it would by its own title bar.
    if (event->button() == Qt::LeftButton && m_window->windowHandle()) {
        m_window->windowHandle()->startSystemMove();
    }
}
