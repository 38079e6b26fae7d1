#pragma once

#include "keypad/keypad_model.h"
#include "keypad/keypad_view.h"
#include "keypad/password_field.h"
#include "keypad/random_source.h"

#include <string_view>

// The 44 character keys and the two locks that relabel them.
class KeypadKeys
{
public:
    KeypadKeys(KeypadModel& model, KeypadView& view, PasswordField& field)
        : m_model(model), m_view(view), m_field(field)
    {}

    // Appends the glyph that the key shows right now; throws std::invalid_argument for an unknown key.
    void PressKey(std::string_view controlName);
    void ToggleCaps();
    void ToggleShift();

    // Deals the 44 pairs of glyphs to the 44 keys in a random order, so that a key's place says nothing of
    // what it types. Each key then shows its new pair as the locks say: Caps lock relabels the keys that carry
    // letters, Shift lock the others.
    void Deal(RandomSource& random);

private:
    // Relabels the keys that carry a pair of GROUP, in the table's order.
    void relabel(LockGroup group, bool shifted);
    const KeyDef& pairOf(std::size_t key) const { return kKeyTable[m_model.pairs[key]]; }

    KeypadModel& m_model;
    KeypadView& m_view;
    PasswordField& m_field;
};
