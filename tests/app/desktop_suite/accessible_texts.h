#pragma once
// The texts a window of the program shows, read as a screen reader reads them: through the session's
// accessibility bus (the desktop session starts a session bus of its own, and the toolkit of the program
// registers its windows there). Every label and every group box caption of the first showing top-level
// window whose title matches, with its box on the screen.
//
//   AccessibleTexts texts;
//   texts.Read("^measurement V:", 10)    // false when no such window showed within the seconds
//   texts.Inside(texts.Caption("peak"))  // the labels within a group box, from top to bottom
#include <string>
#include <vector>

struct TextOnScreen {
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;
    bool caption = false; // a group box's caption rather than a label
};

class AccessibleTexts {
public:
    bool Read(const std::string& titlePattern, double seconds);
    // The group box with that caption; an empty box when there is none.
    TextOnScreen Caption(const std::string& text) const;
    // The labels whose boxes lie within the given one, ordered by row, then by column.
    std::vector<TextOnScreen> Inside(const TextOnScreen& box) const;
    const std::vector<TextOnScreen>& All() const { return m_texts; }

private:
    std::vector<TextOnScreen> m_texts;
};
