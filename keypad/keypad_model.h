#pragma once

#include "keypad/key_table.h"

#include <array>
#include <cstddef>
#include <string>

// The keypad's state. The password is not part of it: it lives in the field alone.
struct KeypadModel
{
    KeypadModel();

    bool CapsLock = false;
    bool ShiftLock = false;
    bool MenuShown = false;
    // The caption each key shows, indexed like kKeyTable ("&&" for a shown ampersand).
    std::array<std::string, kKeyCount> labels;
    // The pair of glyphs each key carries, as an index into kKeyTable, indexed like it: its own, unless the
    // keys were dealt in a random order.
    std::array<std::size_t, kKeyCount> pairs;
};
