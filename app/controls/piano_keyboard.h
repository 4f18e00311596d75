#pragma once
// CPianoKeyboard: the geometry of a drawn piano keyboard in key units, laid out over a client
// rectangle: key outlines, hit test, the marked key, and the note nearest to a frequency.
#include <vector>

#include "platform/base/geometry.h"

class CDC;

class CPianoKeyboard {
public:
    static constexpr double kWhiteWidth = 18.5;
    static constexpr double kKeyHeight = 80.0;
    static constexpr double kBlackWidth = 11.0;
    static constexpr double kBlackHeight = 48.7;
    static constexpr double kBase = 261.626;

    static bool IsBlack(int note);
    // f = 261.626 x 2^shift x 2^(note / 12)
    static double NoteFrequency(int note, int octaveShift);
    // The key (0 = first) nearest to the frequency, or -1 when it lies outside the keys' range.
    static int KeyOfFrequency(double f, int firstNote, int lastNote, int octaveShift);

    void Layout(const RECT& client, int firstNote, int lastNote);
    // The key under the point (black keys above white ones), or -1.
    int HitTest(POINT p) const;
    void Draw(CDC& dc) const;
    // The pixel rectangle of a key (empty for none).
    CRect KeyRect(int key) const;
    int WhiteKeys() const { return m_whiteKeys; }

    int m_marked = -1;

private:
    struct Key {
        std::vector<POINT> outline;
        CRect hit;
        bool black;
    };
    std::vector<Key> m_keys;
    CRect m_keyboard{0, 0, 0, 0};
    int m_whiteKeys = 0;
};
