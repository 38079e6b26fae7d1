#include "doubles.h"
#include "keypad/key_table.h"
#include "keypad/keypad.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Numbers given in turn, each taken modulo the bound asked for; when they run out, a pseudo-random sequence.
class ScriptedRandom : public RandomSource
{
public:
    std::uint32_t below(std::uint32_t bound) override
    {
        if (numbers.empty()) {
            return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(generator);
        }
        const std::uint32_t next = numbers.front() % bound;
        numbers.pop_front();
        return next;
    }

    std::deque<std::uint32_t> numbers;
    std::mt19937 generator{20261213};
};

// The keypad's logic dealing its keys from a random source, as `--shuffle` has it.
class DealTest : public ::testing::Test
{
protected:
    DealTest()
    {
        field.onChange = [this] { dealt.field.Changed(); };
        field.shown = true;
    }

    // What each key shows now, by name.
    std::map<std::string, std::string> shown() const
    {
        std::map<std::string, std::string> labels;
        for (const KeyDef& key : kKeyTable) {
            const auto found = window.labels.find(key.controlName);
            labels[std::string(key.controlName)] =
                found == window.labels.end() ? captionFor(key.unshifted) : found->second;
        }
        return labels;
    }

    FakeField field;
    RecordingWindow window;
    ScriptedRandom random;
    Keypad dealt{KeypadServices{window, field, window, window, window, window, &random}};
};

std::string glyphOf(const std::string& caption)
{
    return caption == "&&" ? "&" : caption;
}

TEST_F(DealTest, ADealGivesEveryKeyOnePairAndEveryPairOneKey)
{
    dealt.StartUp();
    std::vector<std::size_t> pairs(dealt.model.pairs.begin(), dealt.model.pairs.end());
    std::sort(pairs.begin(), pairs.end());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i], i);
    }
    // All 44 unshifted glyphs are on show, on the keys the deal says.
    std::set<std::string> glyphs;
    for (const auto& [name, caption] : shown()) {
        const KeyDef& pair = kKeyTable[dealt.model.pairs[*findKey(name)]];
        EXPECT_EQ(caption, captionFor(pair.unshifted)) << name;
        glyphs.insert(caption);
    }
    EXPECT_EQ(glyphs.size(), kKeyCount);

    // Two deals are as good as never the same (one chance in 44!).
    const auto first = dealt.model.pairs;
    dealt.keys.Deal(random);
    EXPECT_NE(dealt.model.pairs, first);
}

TEST_F(DealTest, EveryKeyAppendsWhatItShowsInEveryLockState)
{
    dealt.StartUp();
    for (int state = 0; state < 4; ++state) {
        if (dealt.model.CapsLock != ((state & 1) != 0)) {
            dealt.keys.ToggleCaps();
        }
        if (dealt.model.ShiftLock != ((state & 2) != 0)) {
            dealt.keys.ToggleShift();
        }
        for (const auto& [name, caption] : shown()) {
            SCOPED_TRACE(name + " showing " + caption + " in lock state " + std::to_string(state));
            // Caps lock relabels exactly the keys that carry a letter, Shift lock the others.
            const KeyDef& pair = kKeyTable[dealt.model.pairs[*findKey(name)]];
            const bool shifted = pair.group == LockGroup::Letters ? dealt.model.CapsLock : dealt.model.ShiftLock;
            EXPECT_EQ(caption, captionFor(shifted ? pair.shifted : pair.unshifted));
            // Emptied as the field itself would be, not by Clear, which deals again.
            field.SetText(SecretText());
            dealt.keys.PressKey(name);
            field.runEvents();
            EXPECT_EQ(field.text(), glyphOf(caption));
        }
    }
}

TEST_F(DealTest, KeysAreDealtAgainOnceThePasswordHasGoneAndOnlyThen)
{
    // Every number 0: each key in turn from the last changes places with the first, so the first key ends up
    // with the pair of the key that the last swap reached, cmd2's, and every other key with its neighbour's.
    random.numbers.assign(43, 0);
    dealt.StartUp();
    EXPECT_EQ(shown().at("cmd1"), "2");
    EXPECT_EQ(shown().at("cmd2"), "3");
    EXPECT_EQ(shown().at("cmdZ"), "1");

    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool dealsAgain;
    };
    const Step steps[] = {
        {"a key", [this] { dealt.keys.PressKey("cmdA"); }, false},
        {"Back", [this] { dealt.field.Back(); }, false},
        {"Shift", [this] { dealt.keys.ToggleShift(); }, false},
        {"a copy dropped", [this] { dealt.field.DragCompleted(1); }, false},
        {"a drop that took nothing", [this] { dealt.field.DragCompleted(0); }, false},
        {"Clear", [this] { dealt.field.Clear(); }, true},
        {"a move dropped", [this] { dealt.field.DragCompleted(PasswordField::kDropEffectMove); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto before = dealt.model.pairs;
        step.act();
        field.runEvents();
        EXPECT_EQ(dealt.model.pairs != before, step.dealsAgain);
    }
}

TEST(KeypadWithoutDealer, KeysCarryTheirOwnGlyphsAndAreNeverDealt)
{
    FakeField field;
    RecordingWindow window;
    Keypad keypad{KeypadServices{window, field, window, window, window, window}};
    field.onChange = [&keypad] { keypad.field.Changed(); };
    keypad.StartUp();
    keypad.field.Clear();
    keypad.field.DragCompleted(PasswordField::kDropEffectMove);
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        EXPECT_EQ(keypad.model.pairs[i], i);
    }
    EXPECT_TRUE(window.labels.empty()) << "no key was relabelled";
}

} // namespace
