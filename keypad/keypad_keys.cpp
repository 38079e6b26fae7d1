/*
 * Types, relabels and shuffles the character keys, keeping each key's caption and carried pair in
 * the model in step with the view. A key's place indexes labels, pairs and its control name, while
 * its glyphs come from the table entry its pair names, so every glyph lookup goes through pairOf.
 */
#include "keypad/keypad_keys.h"

#include <stdexcept>
#include <string>
#include <utility>

void KeypadKeys::PressKey(std::string_view controlName)
{
    const auto index = findKey(controlName);
    if (!index) {
        throw std::invalid_argument("PressKey: no key named " + std::string(controlName));
    }
    // The label alone decides, not the lock flags: a key appends exactly what it shows.
    const KeyDef& key = pairOf(*index);
    const bool showsShifted = m_model.labels[*index] == captionFor(key.shifted);
    m_field.AppendGlyph(showsShifted ? key.shifted : key.unshifted);
}

void KeypadKeys::ToggleCaps()
{
    m_model.CapsLock = !m_model.CapsLock;
    relabel(LockGroup::Letters, m_model.CapsLock);
    m_field.SelectAll();
}

void KeypadKeys::ToggleShift()
{
    m_model.ShiftLock = !m_model.ShiftLock;
    relabel(LockGroup::Symbols, m_model.ShiftLock);
    m_field.SelectAll();
}

// For i from the last place down to 1, below(i + 1) picks a place from 0 to i; with three keys
// that is 3 × 2 = 6 outcomes, one per order.
void KeypadKeys::Deal(RandomSource& random)
{
    // Fisher and Yates: every order equally likely.
    for (std::size_t i = m_model.pairs.size() - 1; i > 0; --i) {
        std::swap(m_model.pairs[i], m_model.pairs[random.below(static_cast<std::uint32_t>(i + 1))]);
    }
    // Both groups are relabelled, since a swap can move a letter pair onto a key that carried
    // symbols.
    relabel(LockGroup::Symbols, m_model.ShiftLock);
    relabel(LockGroup::Letters, m_model.CapsLock);
}

void KeypadKeys::relabel(LockGroup group, bool shifted)
{
    for (std::size_t i = 0; i < kKeyTable.size(); ++i) {
        const KeyDef& pair = pairOf(i);
        if (pair.group != group) {
            continue;
        }
        m_model.labels[i] = captionFor(shifted ? pair.shifted : pair.unshifted);
        m_view.SetKeyLabel(kKeyTable[i].controlName, m_model.labels[i]);
    }
}
