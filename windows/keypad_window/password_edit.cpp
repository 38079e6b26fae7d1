#include "windows/keypad_window/password_edit.h"

#include "windows/drag/drag_hand_over.h"
#include "windows/drag/drag_payload.h"
#include "windows/drag/drag_server.h"
#include "windows/keypad_window/field_keys.h"
#include "windows/keypad_window/field_notice.h"
#include "windows/keypad_window/password_edit_accessible.h"
#include "windows/toolkit/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

QString maskOf(std::size_t characters)
{
    return QString(static_cast<qsizetype>(characters), u'#');
}

namespace {

// The keypad logic's drop effects.
int dropEffect(Qt::DropAction action)
{
    switch (action) {
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return 2;
    case Qt::CopyAction:
        return 1;
    case Qt::LinkAction:
        return 4;
    default:
        return 0;
    }
}

} // namespace

PasswordEdit::PasswordEdit(QWidget* parent) : QWidget(parent), m_notice(new FieldNotice(this))
{
    installAccessibleFactory(passwordEditAccessible);

    QFont font(QStringLiteral("MS Sans Serif"), 12);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // A drop from our own drag would report a move and empty the field.
    setAcceptDrops(false);
    setCursor(Qt::IBeamCursor);
    setAccessibleName(QStringLiteral("Password"));
}

PasswordEdit::~PasswordEdit() = default;

const QString& PasswordEdit::notTakenNotice()
{
    static const QString notice = QStringLiteral("Not taken: the password is still in the field");
    return notice;
}

const QString& PasswordEdit::copiedNotice()
{
    static const QString notice = QStringLiteral("Copied: the password is still in the field");
    return notice;
}

SecretText PasswordEdit::GetText() const
{
    return m_text;
}

void PasswordEdit::SetText(const SecretText& text)
{
    const bool differs = !(text == m_text);
    m_text = text;
    m_selStart = 0;
    m_selLength = 0;
    m_caretAtStart = false;
    m_scroll = 0;
    edited(differs);
}

void PasswordEdit::SetFocus()
{
    if (!isVisible()) {
        return;
    }
    setFocus(Qt::OtherFocusReason);
}

void PasswordEdit::SetSelStart(std::size_t n)
{
    select(std::min(n, m_text.size()), std::min(n, m_text.size()));
}

void PasswordEdit::SetSelLength(std::size_t n)
{
    select(m_selStart, m_selStart + std::min(n, m_text.size() - m_selStart));
}

void PasswordEdit::SendKeystroke(Keystroke key)
{
    const Qt::Key code = key == Keystroke::Backspace ? Qt::Key_Backspace : Qt::Key_Delete;
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        target = this;
    }
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier));
}

QSize PasswordEdit::sizeHint() const
{
    return {153, 25};
}

void PasswordEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    const QRect area = textArea();
    const int textWidth = advance(m_text.size());
    // A mask wider than the field scrolls so that the caret stays in view.
    if (textWidth < area.width()) {
        m_scroll = 0;
    } else {
        const int caretX = advance(caret());
        m_scroll = std::min(m_scroll, caretX);
        m_scroll = std::max(m_scroll, caretX - area.width() + 1);
        m_scroll = std::min(m_scroll, textWidth - area.width() + 1);
        m_scroll = std::max(m_scroll, 0);
    }

    const QRect line = lineRect(area);
    const int left = textLeft(area);
    const QPoint baseline(left, line.top() + fontMetrics().ascent());
    const QString mask = maskOf(m_text.size());
    const QPalette& palette = frame.palette;

    painter.setClipRect(area);
    painter.setPen(palette.color(QPalette::Text));
    painter.drawText(baseline, mask);

    const QRect selection = selectionRect();
    if (!selection.isEmpty()) {
        painter.setClipRect(selection & area);
        painter.fillRect(selection, palette.brush(QPalette::Highlight));
        painter.setPen(palette.color(QPalette::HighlightedText));
        painter.drawText(baseline, mask);
        painter.setClipRect(area);
    }

    if (hasFocus() && m_caretOn) {
        painter.fillRect(QRect(left + advance(caret()), line.top(), 1, line.height()), palette.color(QPalette::Text));
    }
}

void PasswordEdit::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Delete key arrives with the keypad modifier; it means the same as the main one.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool plainOrShift = (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    const bool movement = (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) == Qt::NoModifier;
    const bool control = modifiers.testFlag(Qt::ControlModifier);

    // Shift+Delete is a cut on X11: here it only deletes.
    if (event->key() == Qt::Key_Delete && plainOrShift) {
        eraseForward();
        return;
    }
    // The password never goes to the clipboard nor comes from it: the keys are taken and do nothing, so
    // that no other part of the window acts on them either.
    if (isClipboardKey(event, modifiers)) {
        return;
    }

    switch (event->key()) {
    case Qt::Key_Backspace:
        if (plainOrShift) {
            eraseBackward();
            return;
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (movement) {
            moveCaret(event->key() == Qt::Key_Home ? 0 : m_text.size(), shift);
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (movement) {
            const bool left = event->key() == Qt::Key_Left;
            std::size_t position;
            if (control) {
                // Word boundaries would tell where the password's separators are: jump to the ends instead.
                position = left ? 0 : m_text.size();
            } else if (m_selLength > 0 && !shift) {
                position = left ? m_selStart : m_selStart + m_selLength;
            } else {
                position = left ? (caret() > 0 ? caret() - 1 : 0) : std::min(caret() + 1, m_text.size());
            }
            moveCaret(position, shift);
            return;
        }
        break;
    case Qt::Key_A:
        if (modifiers == Qt::ControlModifier) {
            select(0, m_text.size());
            return;
        }
        break;
    default:
        break;
    }

    // Ctrl+Alt together is AltGr on some systems; either alone makes a shortcut, not a character.
    const bool shortcut = modifiers.testFlag(Qt::MetaModifier) || control != modifiers.testFlag(Qt::AltModifier);
    const QString text = event->text();
    if (!shortcut && isPrintableAscii(text)) {
        SecretText typed;
        for (const QChar c : text) {
            typed.append(static_cast<char>(c.unicode()));
        }
        edited(replaceSelection(typed.view()));
        wipeEventText(text);
        return;
    }
    if (!shortcut && !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); })) {
        // A character the keypad cannot take (é, £): refused audibly, not dropped without a sign.
        wipeEventText(text);
        refuseCharacter();
        return;
    }
    event->ignore();
}

void PasswordEdit::refuseCharacter()
{
    QApplication::beep();
}

void PasswordEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_pressPos = event->position().toPoint();
    m_dragArmed = selectionRect().contains(m_pressPos);
    if (!m_dragArmed) {
        m_pressAnchor = boundaryAt(m_pressPos.x());
        select(m_pressAnchor, m_pressAnchor);
    }
}

void PasswordEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !event->buttons().testFlag(Qt::LeftButton)) {
        return;
    }
    const QPoint position = event->position().toPoint();
    if (!m_dragArmed) {
        select(m_pressAnchor, boundaryAt(position.x()));
        return;
    }
    if ((position - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        m_dragArmed = false;
        startDrag();
    }
}

void PasswordEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    if (m_dragArmed) {
        // A press on the selection that never became a drag is a plain click at that point.
        m_dragArmed = false;
        const std::size_t position = boundaryAt(event->position().toPoint().x());
        select(position, position);
    }
    emit clicked();
}

void PasswordEdit::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        select(0, m_text.size());
    }
    restartCaretBlink();
    QWidget::focusInEvent(event);
}

void PasswordEdit::focusOutEvent(QFocusEvent* event)
{
    m_caretTimer.stop();
    m_pressed = false;
    m_dragArmed = false;
    update();
    QWidget::focusOutEvent(event);
}

void PasswordEdit::inputMethodEvent(QInputMethodEvent* event)
{
    event->ignore();
}

QVariant PasswordEdit::inputMethodQuery(Qt::InputMethodQuery) const
{
    // Input methods are off; nothing about the text, not even the surrounding text, is handed to one.
    return {};
}

void PasswordEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_caretTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_caretOn = !m_caretOn;
    update();
}

Qt::DropAction PasswordEdit::runDrag(QMimeData* data)
{
    // Qt deletes the drag, and the payload with it, when the target has finished; not we.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    showChipWith(*drag, dragChip());
    return drag->exec(offeredDropActions(), Qt::MoveAction);
}

void showChipWith(QDrag& drag, const QPixmap& chip)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        // The compositor (or the system) shows the drag's image beside the pointer.
        drag.setPixmap(chip);
        drag.setHotSpot(QPoint(chip.width() / 2, chip.height() / 2));
        return;
    }
    // On X11 the chip is the pointer itself, centred on the hot spot. An image of its own would be a window
    // that the toolkit makes and paints as the drag begins, waiting on the X server several times; a client
    // flooding the drag with requests makes each wait long, and every request that arrives meanwhile is held
    // in memory. Where no target takes the drop, the chip is faded.
    QPixmap faded(chip.size());
    faded.setDevicePixelRatio(chip.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.45);
    painter.drawPixmap(0, 0, chip);
    painter.end();
    for (const Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction}) {
        drag.setDragCursor(chip, action);
    }
    drag.setDragCursor(faded, Qt::IgnoreAction);
}

QPixmap PasswordEdit::dragChip() const
{
    // The mask of what is dragged, no more than a dozen characters long, on the selection's colours.
    constexpr std::size_t kLongest = 12;
    const QString mask =
        maskOf(std::min(m_selLength, kLongest)) + (m_selLength > kLongest ? QStringLiteral("\u2026") : "");
    const QFontMetrics metrics = fontMetrics();
    const QSize size(metrics.horizontalAdvance(mask) + 16, metrics.height() + 8);
    QPixmap chip(size * devicePixelRatioF());
    chip.setDevicePixelRatio(devicePixelRatioF());
    chip.fill(Qt::transparent);
    QPainter painter(&chip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.setFont(font());
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, mask);
    return chip;
}

std::size_t PasswordEdit::caret() const
{
    return m_caretAtStart ? m_selStart : m_selStart + m_selLength;
}

std::size_t PasswordEdit::anchor() const
{
    return m_caretAtStart ? m_selStart + m_selLength : m_selStart;
}

void PasswordEdit::select(std::size_t anchor, std::size_t caret)
{
    m_selStart = std::min(anchor, caret);
    m_selLength = std::max(anchor, caret) - m_selStart;
    m_caretAtStart = caret < anchor;
    restartCaretBlink();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, static_cast<int>(caret));
        QAccessible::updateAccessibility(&moved);
        QAccessibleTextSelectionEvent selected(this, static_cast<int>(m_selStart),
                                               static_cast<int>(m_selStart + m_selLength));
        QAccessible::updateAccessibility(&selected);
    }
}

void PasswordEdit::moveCaret(std::size_t position, bool extend)
{
    select(extend ? anchor() : position, position);
}

bool PasswordEdit::replaceSelection(std::string_view with)
{
    SecretText text = m_text;
    text.erase(m_selStart, m_selLength);
    text.insert(m_selStart, with);
    const bool differs = !(text == m_text);
    m_text = std::move(text);
    const std::size_t position = m_selStart + with.size();
    select(position, position);
    return differs;
}

void PasswordEdit::edited(bool textChanged)
{
    if (textChanged) {
        ++m_textChanges;
        m_notice->dismiss();
    }
    restartCaretBlink();
    if (QAccessible::isActive() && m_announcedLength != m_text.size()) {
        // Masks only: what a screen reader hears is how many characters there are.
        QAccessibleTextUpdateEvent event(this, 0, maskOf(m_announcedLength), maskOf(m_text.size()));
        QAccessible::updateAccessibility(&event);
    }
    m_announcedLength = m_text.size();
    // Last, so that a handler that selects the text keeps its selection.
    if (textChanged) {
        emit changed();
    }
}

void PasswordEdit::eraseBackward()
{
    if (m_selLength == 0 && m_selStart > 0) {
        select(m_selStart - 1, m_selStart);
    }
    edited(replaceSelection({}));
}

void PasswordEdit::eraseForward()
{
    if (m_selLength == 0 && m_selStart < m_text.size()) {
        select(m_selStart, m_selStart + 1);
    }
    edited(replaceSelection({}));
}

void PasswordEdit::startDrag()
{
    if (m_selLength == 0) {
        return;
    }
    m_notice->dismiss();
    auto* payload = new DragPayload(SecretText(m_text.view().substr(m_selStart, m_selLength)));
    const QPointer<DragPayload> payloadAlive(payload);
    const QPointer<PasswordEdit> self(this);
    const unsigned drag = ++m_drags;
    auto handOver = std::make_shared<DragHandOver>([this, self, drag](int effect, bool kept) {
        if (!self || drag != m_drags) {
            return;
        }
        // A move settled after the drop empties the field only as the drag left it: what the user typed since
        // is not the password that went.
        if (effect == 2 && m_textChanges != m_textChangesAtDrop) {
            return;
        }
        if (kept) {
            // The target's word alone would lose the password: kept, and said once.
            std::cerr << "glyphward: the drop target reported a move but did not receive the password; "
                         "it stays in the field\n";
        }
        // The user sees where the password went: the empty field says so after a hand-over, a notice otherwise.
        if (effect != 2) {
            m_notice->showNotice(effect == 0 ? notTakenNotice() : copiedNotice());
        }
        emit dragCompleted(effect);
    });
    // The server first: when the payload ends it settles what it knows of the hand-over before we hear of it.
    DragServer& server = *m_dragServer;
    server.begin(payload, [handOver] { handOver->targetFinishedMove(); });
    connect(payload, &DragPayload::firstHandedOver, this, [handOver] { handOver->handedOver(); });
    connect(payload, &DragPayload::ended, this, [handOver] { handOver->payloadEnded(); });

    const Qt::DropAction action = runDrag(payload);
    m_textChangesAtDrop = m_textChanges;
    if (payloadAlive) {
        server.dropped(action);
    }
    handOver->dragFinished(dropEffect(action));
}

void PasswordEdit::restartCaretBlink()
{
    m_caretOn = true;
    const int flashTime = QApplication::cursorFlashTime();
    if (hasFocus() && flashTime > 0) {
        m_caretTimer.start(flashTime / 2, this);
    } else {
        m_caretTimer.stop();
    }
    update();
}

QRect PasswordEdit::textArea() const
{
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    // The same inner margins as QLineEdit's.
    return style()->subElementRect(QStyle::SE_LineEditContents, &frame, this).adjusted(2, 1, -2, -1);
}

QRect PasswordEdit::lineRect(const QRect& area) const
{
    const int height = fontMetrics().height();
    return {area.left(), area.top() + (area.height() - height) / 2, area.width(), height};
}

int PasswordEdit::advance(std::size_t characters) const
{
    return fontMetrics().horizontalAdvance(maskOf(characters));
}

int PasswordEdit::textLeft(const QRect& area) const
{
    const int textWidth = advance(m_text.size());
    if (textWidth < area.width()) {
        return area.left() + (area.width() - textWidth) / 2;
    }
    return area.left() - m_scroll;
}

QRect PasswordEdit::selectionRect() const
{
    if (m_selLength == 0) {
        return {};
    }
    const QRect area = textArea();
    const QRect line = lineRect(area);
    const int left = textLeft(area);
    return QRect(QPoint(left + advance(m_selStart), line.top()),
                 QPoint(left + advance(m_selStart + m_selLength) - 1, line.bottom()));
}

std::size_t PasswordEdit::boundaryAt(int x) const
{
    const int offset = x - textLeft(textArea());
    std::size_t nearest = 0;
    for (std::size_t i = 1; i <= m_text.size(); ++i) {
        if (std::abs(advance(i) - offset) < std::abs(advance(nearest) - offset)) {
            nearest = i;
        }
    }
    return nearest;
}
