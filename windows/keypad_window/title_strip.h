#pragma once

#include <QWidget>

class QToolButton;

// The keypad's own title bar, for a window system that draws none around it: a Wayland compositor that leaves
// decorations to its clients (GNOME's), where Qt's stand-in would cut the title short and offer to maximise a
// window of one size. It shows the window's title, elided where it does not fit, a minimise and a close button,
// and moves the window when dragged.
class TitleStrip : public QWidget
{
    Q_OBJECT

public:
    explicit TitleStrip(QWidget* window);

    QSize sizeHint() const override;
    // The title as it is drawn: the window's, elided where it does not fit.
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect titleArea() const;
    QFont titleFont() const;

    QWidget* m_window;
    QToolButton* m_minimize;
    QToolButton* m_close;
};
