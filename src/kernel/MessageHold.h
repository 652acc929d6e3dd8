#pragma once

#include <string>
#include <vector>

// Holding back the message boxes of a step until it is known what the user should be told: a file
// read tells one refusal, not every complaint of the reader.

// How many message boxes were errors (the stop icon), held ones included.
int GetErrorBoxCount();

struct HeldMessage
{
    std::string text;
    std::string caption;
    unsigned type = 0;
};

// While a hold lives, the boxes that only inform (an OK button alone) are kept back instead of
// shown, and count as shown; questions are still asked. ShowHeld() shows what was kept, in order;
// whatever is left when the hold ends is dropped. Holds nest: the innermost keeps the boxes.
class MessageHold
{
public:
    MessageHold();
    ~MessageHold();
    MessageHold(const MessageHold&) = delete;
    MessageHold& operator=(const MessageHold&) = delete;

    const std::vector<HeldMessage>& Held() const { return mHeld; }
    bool HeldError() const;
    void ShowHeld();
    void Clear() { mHeld.clear(); }
    // Keeps a box back: false when the box must be shown after all (a question).
    bool Keep(const std::string& text, const char* caption, unsigned type);

private:
    std::vector<HeldMessage> mHeld;
    MessageHold* mOuter;
};
