#include "windows/keypad_window/password_edit_accessible.h"

#include "windows/keypad_window/password_edit.h"

#include <QAccessibleWidget>

namespace {

// Assistive technology sees what the screen shows: the mask, one "#" per character, never the text. Through
// the text interface a screen reader can count the characters and follow the caret and the selection; what
// it asks to change there is ignored, as it could only move the caret within a mask.
class PasswordEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit PasswordEditAccessible(PasswordEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return maskOf(field()->textLength());
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.passwordEdit = true;
        s.selectableText = true;
        return s;
    }

    // QAccessibleTextInterface, over the mask.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && field()->selLength() > 0) {
            *startOffset = static_cast<int>(field()->selStart());
            *endOffset = static_cast<int>(field()->selStart() + field()->selLength());
        }
    }
    int selectionCount() const override { return field()->selLength() > 0 ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return static_cast<int>(field()->caretPosition()); }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return maskOf(field()->textLength()).mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(field()->textLength()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = -1;
        return {};
    }

private:
    const PasswordEdit* field() const { return static_cast<const PasswordEdit*>(widget()); }
};

} // namespace

QAccessibleInterface* passwordEditAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(PasswordEdit::staticMetaObject.className()) && object && object->isWidgetType()) {
        return new PasswordEditAccessible(static_cast<PasswordEdit*>(object));
    }
    return nullptr;
}
