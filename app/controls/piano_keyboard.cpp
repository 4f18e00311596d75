#include "app/controls/piano_keyboard.h"

#include <cmath>

#include "platform/graphics/brush.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/rgn.h"

namespace {

const bool kBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
const int kLeftNotch[12] = {0, 0, 2, 0, 3, 0, 0, 2, 0, 1, 0, 3};
const int kRightNotch[12] = {3, 0, 2, 0, 0, 3, 0, 1, 0, 2, 0, 0};
const double kNotch[4] = {0.0, 0.5, 1.0 / 3.0, 2.0 / 3.0};

int Semitone(int note) {
    return ((note % 12) + 12) % 12;
}

} // namespace

bool CPianoKeyboard::IsBlack(int note) {
    return kBlack[Semitone(note)];
}

double CPianoKeyboard::NoteFrequency(int note, int octaveShift) {
    return kBase * std::pow(2.0, octaveShift) * std::pow(2.0, note / 12.0);
}

int CPianoKeyboard::KeyOfFrequency(double f, int firstNote, int lastNote, int octaveShift) {
    if (!(f > 0.0) || f < NoteFrequency(firstNote, octaveShift) || f > NoteFrequency(lastNote, octaveShift))
        return -1;
    // Rounded to the nearest note also below middle C, where the integer part alone would round up.
    const int n = static_cast<int>(std::floor(12.0 * std::log(f / kBase) / std::log(2.0) + 0.5));
    const int octave = static_cast<int>(std::floor(n / 12.0));
    return octave * 12 + Semitone(n) - octaveShift * 12 - firstNote;
}

void CPianoKeyboard::Layout(const RECT& client, int firstNote, int lastNote) {
    m_keys.clear();
    m_keyboard = client;
    const int count = lastNote - firstNote + 1;
    m_whiteKeys = 0;
    for (int k = 0; k < count; k++)
        m_whiteKeys += IsBlack(firstNote + k) ? 0 : 1;
    if (count <= 0 || m_whiteKeys == 0)
        return;
    const double sy = (client.bottom - client.top) / kKeyHeight;
    const double sx = (client.right - client.left) / kWhiteWidth / m_whiteKeys;
    if (sx <= 0.0 || sy <= 0.0)
        return;
    auto px = [&](double X, double Y) { return POINT{static_cast<LONG>(X * sx), static_cast<LONG>(Y * sy)}; };
    double x = client.left;
    const double Y = client.bottom / sy;
    // A range that starts on a black key places it on the white key below it in the octave, which is
    // not shown.
    int previousRight = kRightNotch[Semitone(firstNote - 1)];
    for (int k = 0; k < count; k++) {
        const int s = Semitone(firstNote + k);
        const double X = x / sx;
        Key key;
        key.black = kBlack[s];
        if (!key.black) {
            const double L = kKeyHeight - kBlackHeight;
            const double R = kNotch[kRightNotch[s]] * kBlackWidth;
            const double Q = kNotch[kLeftNotch[s]] * kBlackWidth;
            key.outline = {px(X, Y),
                           px(X + kWhiteWidth, Y),
                           px(X + kWhiteWidth, Y - L),
                           px(X + kWhiteWidth - R, Y - L),
                           px(X + kWhiteWidth - R, Y - kKeyHeight),
                           px(X + Q, Y - kKeyHeight),
                           px(X + Q, Y - L),
                           px(X, Y - L),
                           px(X, Y)};
            const POINT a = px(X, Y - kKeyHeight), b = px(X + kWhiteWidth, Y);
            key.hit = CRect(a.x, a.y, b.x, b.y);
            previousRight = kRightNotch[s];
        } else {
            const double Xb = X + kWhiteWidth - kNotch[previousRight] * kBlackWidth;
            const double Yb = Y - (kKeyHeight - kBlackHeight);
            key.outline = {px(Xb, Yb), px(Xb + kBlackWidth, Yb), px(Xb + kBlackWidth, Yb - kBlackHeight),
                           px(Xb, Yb - kBlackHeight), px(Xb, Yb)};
            const POINT a = px(Xb, Yb - kBlackHeight), b = px(Xb + kBlackWidth, Yb);
            key.hit = CRect(a.x, a.y, b.x, b.y);
        }
        m_keys.push_back(key);
        // A black key is placed on the white key before it: x moves on only before a white key.
        if (k + 1 < count && !IsBlack(firstNote + k + 1))
            x += kWhiteWidth * sx;
    }
}

int CPianoKeyboard::HitTest(POINT p) const {
    if (!m_keyboard.PtInRect(p))
        return -1;
    int white = -1;
    for (size_t k = 0; k < m_keys.size(); k++) {
        if (!m_keys[k].hit.PtInRect(p))
            continue;
        if (m_keys[k].black)
            return static_cast<int>(k);
        white = static_cast<int>(k);
    }
    return white;
}

CRect CPianoKeyboard::KeyRect(int key) const {
    if (key < 0 || key >= static_cast<int>(m_keys.size()))
        return CRect(0, 0, 0, 0);
    return m_keys[key].hit;
}

void CPianoKeyboard::Draw(CDC& dc) const {
    CBrush white(RGB(255, 255, 255)), black(RGB(0, 0, 0)), red(RGB(255, 0, 0));
    // White keys first, so that the black keys lie on them.
    for (int pass = 0; pass < 2; pass++)
        for (size_t k = 0; k < m_keys.size(); k++) {
            const Key& key = m_keys[k];
            if (key.black != (pass == 1))
                continue;
            CRgn area;
            if (area.CreatePolygonRgn(key.outline.data(), static_cast<int>(key.outline.size()), ALTERNATE))
                dc.FillRgn(&area, static_cast<int>(k) == m_marked ? &red : (key.black ? &black : &white));
            dc.Polyline(key.outline.data(), static_cast<int>(key.outline.size()));
        }
}
