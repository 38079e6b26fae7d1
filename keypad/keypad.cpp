/*
 * Runs the keypad's start-up and shut-down over the services its window gives. StartUp reads three
 * flags from the settings store and pushes each into the window, deals the keys when a dealer is
 * given, raises the window and sets its caption. SaveSettings writes the same three flags back
 * under the same keys, and ShutDown does that before closing the secondary windows.
 */
#include "keypad/keypad.h"

#include "keypad/module1.h"
#include "keypad/program_info.h"
#include "keypad/version.h"

#include <string>

// Members are built in declaration order, so model and field exist before keys and commands take
// references to them.
Keypad::Keypad(const KeypadServices& services)
    : field(services.field), keys(model, services.view, field), commands(model, services.view, keys, services.help),
      m_services(services)
{
    if (m_services.dealer) {
        field.setPasswordGoneHandler([this] { keys.Deal(*m_services.dealer); });
    }
}

void Keypad::StartUp()
{
    SettingsStore& settings = m_services.settings;

    model.MenuShown = settings.ReadSetting(kMenuFile);
    commands.ApplyMenuState(model.MenuShown);

    // A lock is restored by clearing it and toggling, so that the keys are relabelled too.
    model.CapsLock = settings.ReadSetting(kCapsFile);
    if (model.CapsLock) {
        model.CapsLock = false;
        keys.ToggleCaps();
    }
    model.ShiftLock = settings.ReadSetting(kShiftFile);
    if (model.ShiftLock) {
        model.ShiftLock = false;
        keys.ToggleShift();
    }
    // The keys are dealt after the locks are restored, since Deal labels each key by the current
    // lock flags.
    if (m_services.dealer) {
        keys.Deal(*m_services.dealer);
    }

    m_services.topmost.SetKeypadTopMost(true);

    Module1::TitleName = "Glyphward OSK ";
    Module1::TitleCredit = " - - by: Ansel Verrick - - " + std::string(glyphward::kWebAddress);
    Module1::VersionText =
        Module1::BuildVersionText(glyphward::kVersionMajor, glyphward::kVersionMinor, glyphward::kVersionRevision);
    m_services.view.SetCaption(Module1::KeypadTitle());
}

void Keypad::ShutDown()
{
    SaveSettings();
    m_services.secondary.CloseSecondaryWindows();
}

void Keypad::SaveSettings()
{
    WriteSettings(m_services.settings, settings());
}

void Keypad::WriteSettings(SettingsStore& store, const KeypadSettings& values)
{
    store.WriteSetting(kMenuFile, values.menuShown);
    store.WriteSetting(kCapsFile, values.capsLock);
    store.WriteSetting(kShiftFile, values.shiftLock);
}
