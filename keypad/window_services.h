#pragma once

// The two things start-up and shut-down need of the window system beyond the keypad window itself.

// Keeps the keypad window above all ordinary windows, or lets it go back among them.
class TopmostBand
{
public:
    virtual ~TopmostBand() = default;
    virtual void SetKeypadTopMost(bool on) = 0;
};

// The secondary windows that outlive no keypad.
class SecondaryWindows
{
public:
    virtual ~SecondaryWindows() = default;
    // The keypad is closing: the About window closes if it is open, and whatever else the Help menu has open
    // goes without doing more (a Contact box opens no mail program); nothing opens afterwards.
    virtual void CloseSecondaryWindows() = 0;
};
