#include "windows/keypad_window/keypad_window.h"

#include "keypad/keypad_layout.h"
#include "windows/drag/drag_server.h"
#include "windows/keypad_window/field_notice.h"
#include "windows/keypad_window/password_edit.h"
#include "windows/keypad_window/title_strip.h"
#include "windows/platform/stacking.h"
#include "windows/toolkit/qt_text.h"
#include "windows/toolkit/twips.h"
#include "windows/toolkit/window_frame.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace {
// Codes for the keys that the logic does not handle; never equal to a shortcut key's code.
constexpr std::uint16_t kKeyCodeOther = 0xFFFF;

std::uint16_t keyCodeFor(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_F2:
        return kKeyCodeF2;
    case Qt::Key_F3:
        return kKeyCodeF3;
    case Qt::Key_F4:
        return kKeyCodeF4;
    case Qt::Key_Escape:
        return kKeyCodeEscape;
    default:
        return kKeyCodeOther;
    }
}

// The shift state as a bit mask: 1 Shift, 2 Ctrl, 4 Alt.
int shiftStateFor(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Qt's own PNG reader, told not to guess: otherwise Qt loads every image-format plugin (and the libraries
// behind them) at start-up to ask whether one of them claims the file.
QIcon builtInPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

// Raises a name change for the accessible item through which CONTAINER (a menu, the menu bar) shows ACTION.
void announceRenamed(QObject* container, QAction* action)
{
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(container);
    for (int i = 0; menu && i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        if (item && item->object() == action) {
            QAccessibleEvent event(item, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}
} // namespace

KeypadWindow::KeypadWindow(SettingsStore& settings, HelpCommands& help, SecondaryWindows& secondary,
                           WindowStacking& stacking, RandomSource* dealer)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_stacking(stacking), m_dragServer(makeDragServer())
{
    setObjectName("frmKeypad");
    setWindowIcon(builtInPng(QStringLiteral(":/icons/keypad.png")));
    setAcceptDrops(false);
    buildControls();
    m_menuBar = new QMenuBar(this);
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // No frame from the compositor, and Qt's stand-in does not suit a window of one size: a title of our own,
        // above the menu bar.
        // Alone: with a button hint among them, Qt takes the frameless hint back.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        auto* top = new QWidget(this);
        auto* layout = new QVBoxLayout(top);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_titleStrip = new TitleStrip(this);
        layout->addWidget(m_titleStrip);
        layout->addWidget(m_menuBar);
        setMenuWidget(top);
    } else {
        setMenuBar(m_menuBar);
    }
    buildMenu();
    m_field->setDragServer(m_dragServer.get());
    m_keypad = std::make_unique<Keypad>(KeypadServices{*this, *m_field, help, *this, secondary, settings, dealer});

    connect(m_field, &PasswordEdit::changed, this, [this] { m_keypad->field.Changed(); });
    connect(m_field, &PasswordEdit::clicked, this, [this] { m_keypad->field.Clicked(); });
    connect(m_field, &PasswordEdit::dragCompleted, this, [this](int effect) { m_keypad->field.DragCompleted(effect); });

    // The window sees every key before the focused control does.
    qApp->installEventFilter(this);
    // The desktop session asks for this at every checkpoint and before a logout that the user may still cancel:
    // the settings are saved, nothing is closed.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { saveSettings(); });
}

KeypadWindow::~KeypadWindow()
{
    qApp->removeEventFilter(this);
}

void KeypadWindow::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName("keypadClient");
    setCentralWidget(client);

    // Created in the order a reader meets them on the screen, row by row, so that assistive technology lists
    // them that way; the tab order is the layout table's own.
    std::vector<const ControlLayout*> screenOrder;
    for (const ControlLayout& control : keypadLayout()) {
        screenOrder.push_back(&control);
    }
    std::stable_sort(screenOrder.begin(), screenOrder.end(), [](const ControlLayout* a, const ControlLayout* b) {
        return std::tie(a->top, a->left) < std::tie(b->top, b->left);
    });
    std::map<std::string_view, QWidget*> widgets;
    for (const ControlLayout* control : screenOrder) {
        QWidget* widget;
        if (control->name == kFieldName) {
            m_field = new PasswordEdit(client);
            widget = m_field;
        } else {
            auto* button = new QPushButton(qtText(control->caption), client);
            button->setAutoDefault(false);
            m_buttons.emplace(std::string(control->name), button);
            widget = button;
        }
        widget->setObjectName(qtText(control->name));
        widget->setToolTip(qtText(control->tooltip));
        widgets.emplace(control->name, widget);
    }

    m_scale = scaleToFitCaptions();
    client->setFixedWidth(twipsToPixels(kDesignClientWidth, m_scale));
    for (const ControlLayout* control : screenOrder) {
        QWidget* widget = widgets.at(control->name);
        widget->setGeometry(twipsRect(control->left, control->top, control->width, control->height, m_scale));
        // The fifth row lies below the client area at every height the window takes: nobody can see or reach
        // it, so assistive technology is not told that it is there to see either. Code still runs its buttons.
        if (control->top >= kDesignClientHeight) {
            widget->hide();
        }
    }

    QWidget* previous = nullptr;
    for (const ControlLayout& control : keypadLayout()) {
        QWidget* widget = widgets.at(control.name);
        if (!control.inTabOrder) {
            widget->setFocusPolicy(Qt::NoFocus);
            continue;
        }
        // A click on a key leaves the focus where it is, on the field: focus moving to the key would announce
        // the key's name, that is the character clicked, to every listener on the accessibility bus. Tab
        // still reaches every key.
        if (widget != m_field) {
            widget->setFocusPolicy(Qt::TabFocus);
        }
        if (previous) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }

    // The locks show their state as a pressed-in key, also to assistive technology (checked).
    for (const char* lock : {"cmdCaps", "cmdShift"}) {
        m_buttons.at(lock)->setCheckable(true);
    }

    for (const KeyDef& key : kKeyTable) {
        const std::string name(key.controlName);
        connect(m_buttons.at(name), &QPushButton::clicked, this, [this, name] { m_keypad->keys.PressKey(name); });
    }
    connect(m_buttons.at("cmdCaps"), &QPushButton::clicked, this, [this] {
        m_keypad->keys.ToggleCaps();
        showState();
    });
    connect(m_buttons.at("cmdShift"), &QPushButton::clicked, this, [this] {
        m_keypad->keys.ToggleShift();
        showState();
    });
    connect(m_buttons.at("cmdBackSpace"), &QPushButton::clicked, this, [this] { m_keypad->field.Back(); });
    connect(m_buttons.at("cmdDelete"), &QPushButton::clicked, this, [this] { m_keypad->field.Delete(); });
    connect(m_buttons.at("cmdClear"), &QPushButton::clicked, this, [this] { m_keypad->field.Clear(); });
    connect(m_buttons.at("cmdSelectAll"), &QPushButton::clicked, this, [this] { m_keypad->field.SelectAll(); });
}

void KeypadWindow::buildMenu()
{
    std::map<MenuItem, QMenu*> submenus;
    for (const MenuDef& def : kMenuTable) {
        const bool hasSubmenu = std::any_of(kMenuTable.begin(), kMenuTable.end(),
                                            [&](const MenuDef& other) { return other.parent == def.item; });
        QAction* action;
        if (hasSubmenu) {
            QMenu* menu = def.parent ? submenus.at(*def.parent)->addMenu(qtText(def.designCaption))
                                     : m_menuBar->addMenu(qtText(def.designCaption));
            menu->setObjectName(qtText(def.controlName));
            submenus.emplace(def.item, menu);
            action = menu->menuAction();
        } else {
            action = def.parent ? submenus.at(*def.parent)->addAction(qtText(def.designCaption))
                                : m_menuBar->addAction(qtText(def.designCaption));
            const MenuItem item = def.item;
            connect(action, &QAction::triggered, this, [this, item] {
                m_keypad->commands.MenuClicked(item);
                showState();
            });
        }
        action->setObjectName(qtText(def.controlName));
        m_actions.emplace(def.item, action);
    }
}

void KeypadWindow::load()
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    m_keypad->StartUp();
    showState();
    // The first key has the focus when the window first shows, whatever start-up did to the field.
    m_buttons.at("cmd1")->setFocus(Qt::OtherFocusReason);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(width() / 2, (height() + kEstimatedFrame.top()) / 2));
    }
}

void KeypadWindow::unload()
{
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    if (!m_claimShutDown || m_claimShutDown()) {
        m_keypad->ShutDown();
    }
}

void KeypadWindow::saveSettings()
{
    if (!m_unloaded) {
        m_keypad->SaveSettings();
    }
}

void KeypadWindow::SetKeyLabel(std::string_view controlName, std::string_view text)
{
    m_buttons.at(std::string(controlName))->setText(qtText(text));
}

void KeypadWindow::SetMenuVisible(MenuItem item, bool visible)
{
    m_actions.at(item)->setVisible(visible);
    // With no top-level item left there is no menu bar at all.
    const bool anyShown = std::any_of(kMenuTable.begin(), kMenuTable.end(), [this](const MenuDef& def) {
        return !def.parent && m_actions.at(def.item)->isVisible();
    });
    m_menuBar->setVisible(anyShown);
    applyHeight();
}

void KeypadWindow::SetMenuCaption(MenuItem item, std::string_view caption)
{
    QAction* action = m_actions.at(item);
    action->setText(qtText(caption));
    // Qt does not tell assistive technology that a menu item was renamed.
    for (QObject* shownIn : action->associatedObjects()) {
        announceRenamed(shownIn, action);
    }
}

double KeypadWindow::scaleToFitCaptions() const
{
    // A little room beside and above the text, as the style's own button frame needs.
    constexpr int kSideRoom = 6;
    constexpr int kTopRoom = 4;
    double scale = 1.0;
    for (const ControlLayout& control : keypadLayout()) {
        const auto found = m_buttons.find(control.name);
        if (found == m_buttons.end()) {
            continue;
        }
        const QPushButton* button = found->second;
        // The longest caption a key can show: both of its labels.
        QStringList captions{button->text()};
        for (const KeyDef& key : kKeyTable) {
            if (key.controlName == control.name) {
                captions = {qtText(captionFor(key.unshifted)), qtText(captionFor(key.shifted))};
            }
        }
        const QFontMetrics metrics = button->fontMetrics();
        for (QString caption : captions) {
            caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
            const double width = twipsToPixels(control.width);
            const double height = twipsToPixels(control.height);
            scale = std::max(scale, (metrics.horizontalAdvance(caption) + kSideRoom) / width);
            scale = std::max(scale, (metrics.height() + kTopRoom) / height);
        }
    }
    return scale;
}

void KeypadWindow::showState()
{
    m_buttons.at("cmdCaps")->setChecked(m_keypad->model.CapsLock);
    m_buttons.at("cmdShift")->setChecked(m_keypad->model.ShiftLock);
    if (m_settingsObserver) {
        m_settingsObserver(m_keypad->settings());
    }
}

void KeypadWindow::SetWindowHeight(int twips)
{
    m_outerHeightTwips = twips;
    applyHeight();
}

void KeypadWindow::CloseWindow()
{
    close();
}

void KeypadWindow::SetCaption(std::string_view caption)
{
    setWindowTitle(qtText(caption));
}

void KeypadWindow::SetKeypadTopMost(bool on)
{
    m_stacking.SetTopMost(this, on);
}

int KeypadWindow::clientHeightFor(int outerTwips, int frameHeight, int menuBarHeight, double scale)
{
    const ControlLayout& lastVisible = controlLayout("cmdBackSpace");
    const int keysBottom = twipsToPixels(lastVisible.top + lastVisible.height, scale);
    const int hiddenRowTop = twipsToPixels(controlLayout("cmdDelete").top, scale);
    const int keyArea =
        twipsToPixels(outerTwips, scale) - (frameHeight > 0 ? frameHeight : kEstimatedFrame.top()) - menuBarHeight;
    return std::clamp(keyArea, keysBottom, hiddenRowTop) + menuBarHeight;
}

void KeypadWindow::applyHeight()
{
    if (m_outerHeightTwips <= 0) {
        return;
    }
    // isHidden, not isVisible: before the first show no child counts as visible.
    const int menuBarHeight = m_menuBar->isHidden() ? 0 : m_menuBar->sizeHint().height();
    int client;
    if (m_titleStrip) {
        // Our own title is the window's frame, inside it.
        const int title = m_titleStrip->sizeHint().height();
        client = clientHeightFor(m_outerHeightTwips, title, menuBarHeight, m_scale) + title;
    } else {
        client =
            clientHeightFor(m_outerHeightTwips, frameGeometry().height() - geometry().height(), menuBarHeight, m_scale);
    }
    const int width = twipsToPixels(kDesignClientWidth, m_scale);
    if (size() != QSize(width, client)) {
        setFixedSize(width, client);
    }
}

bool KeypadWindow::isKeyForThisWindow(QObject* receiver) const
{
    // Keys for an open menu, a message box or another window of the program are theirs alone.
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    return widget && widget->window() == this && !QApplication::activePopupWidget();
}

bool KeypadWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A notice at the field lasts until the user does something else in the keypad.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
        isKeyForThisWindow(watched)) {
        m_field->notice()->dismiss();
    }
    if (event->type() == QEvent::KeyPress && isKeyForThisWindow(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        std::uint16_t code = keyCodeFor(key->key());
        m_keypad->commands.KeyDown(code, shiftStateFor(key->modifiers()));
        showState();
        if (code == 0) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void KeypadWindow::closeEvent(QCloseEvent* event)
{
    unload();
    event->accept();
}

void KeypadWindow::moveEvent(QMoveEvent* event)
{
    // The window manager's frame arrives some time after the first show, announced by a move.
    applyHeight();
    QMainWindow::moveEvent(event);
}

void KeypadWindow::showEvent(QShowEvent* event)
{
    applyHeight();
    QMainWindow::showEvent(event);
}
