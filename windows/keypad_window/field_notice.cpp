#include "windows/keypad_window/field_notice.h"

#include "windows/toolkit/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimerEvent>

namespace {

// What a screen reader presents when it appears: a notification, named with the notice's words.
class FieldNoticeAccessible : public QAccessibleWidget
{
public:
    explicit FieldNoticeAccessible(FieldNotice* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* fieldNoticeAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(FieldNotice::staticMetaObject.className()) && object) {
        return new FieldNoticeAccessible(static_cast<FieldNotice*>(object));
    }
    return nullptr;
}

} // namespace

FieldNotice::FieldNotice(QWidget* field)
    // A tool tip's kind of window: above the keypad, which stays above the others, and never taking the focus.
    : QLabel(field, Qt::ToolTip | Qt::FramelessWindowHint), m_field(field)
{
    installAccessibleFactory(fieldNoticeAccessible);
    setObjectName("fieldNotice");
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMargin(4);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void FieldNotice::showNotice(const QString& text)
{
    setText(text);
    // The window's title too, so that the notice can be found from outside (the end-to-end tests do).
    setWindowTitle(text);
    adjustSize();
    const QPoint fieldTop = m_field->mapToGlobal(QPoint(0, 0));
    move(fieldTop.x() + (m_field->width() - width()) / 2, fieldTop.y() - height() - 2);
    show();
    raise();
    m_timer.start(kShownMs, this);
    if (QAccessible::isActive()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void FieldNotice::dismiss()
{
    m_timer.stop();
    hide();
}

void FieldNotice::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId()) {
        dismiss();
        return;
    }
    QLabel::timerEvent(event);
}

void FieldNotice::mousePressEvent(QMouseEvent*)
{
    dismiss();
}
