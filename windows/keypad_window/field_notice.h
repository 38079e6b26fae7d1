#pragma once

#include <QBasicTimer>
#include <QLabel>

// A short notice shown just above the password field after a drag that did not hand the password over: where
// it still is, never what it is. It goes by itself after a few seconds, or as soon as the user does something
// else (the field calls dismiss()). Assistive technology is told of it once, as a notification holding the
// notice's words.
class FieldNotice : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kShownMs = 4000;

    explicit FieldNotice(QWidget* field);

    // Shows TEXT at the field, in place of a notice still showing.
    void showNotice(const QString& text);
    void dismiss();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* m_field;
    QBasicTimer m_timer;
};
