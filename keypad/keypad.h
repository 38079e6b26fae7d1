#pragma once

#include "keypad/field_view.h"
#include "keypad/help_commands.h"
#include "keypad/keypad_commands.h"
#include "keypad/keypad_keys.h"
#include "keypad/keypad_model.h"
#include "keypad/keypad_view.h"
#include "keypad/password_field.h"
#include "keypad/random_source.h"
#include "keypad/window_services.h"
#include "settings/settings_store.h"

// The three remembered settings, as shut-down saves them.
struct KeypadSettings
{
    bool menuShown = false;
    bool capsLock = false;
    bool shiftLock = false;
};

// Everything the keypad's logic talks to; the keypad window provides them.
struct KeypadServices
{
    KeypadView& view;
    FieldView& field;
    HelpCommands& help;
    TopmostBand& topmost;
    SecondaryWindows& secondary;
    SettingsStore& settings;
    // When given, the keys are dealt in a random order from it: at start-up, and again once the password has
    // gone (a Clear, a hand-over). Without it every key carries its own glyphs.
    RandomSource* dealer = nullptr;
};

// The keypad window's logic: its state, its operations, and what happens when it opens and closes.
class Keypad
{
public:
    explicit Keypad(const KeypadServices& services);
    Keypad(const Keypad&) = delete;
    Keypad& operator=(const Keypad&) = delete;

    // Before the window is first shown: restores the settings, goes on top and sets the title.
    void StartUp();
    // Whatever closes the window: saves the settings and closes the About window. Never cancels closing.
    void ShutDown();
    // The settings part of shut-down alone, for the desktop session's checkpoints, after which the keypad
    // goes on as before.
    void SaveSettings();

    // What SaveSettings would save right now, and how it saves it.
    KeypadSettings settings() const { return {model.MenuShown, model.CapsLock, model.ShiftLock}; }
    static void WriteSettings(SettingsStore& store, const KeypadSettings& values);

    KeypadModel model;
    PasswordField field;
    KeypadKeys keys;
    KeypadCommands commands;

private:
    KeypadServices m_services;
};
