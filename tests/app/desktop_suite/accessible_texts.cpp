/*
 * Reads the labels and group captions of another program's window, with their screen boxes,
 * through the AT-SPI accessibility bus. Read looks through the applications on the bus for a
 * showing window whose title matches, and Collect fills m_texts from its tree. Caption and Inside
 * only search that stored list, so they need a successful Read first and describe the window as it
 * was then.
 */
#include "tests/app/desktop_suite/accessible_texts.h"

#include <atspi/atspi.h>
#include <regex.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

std::string Name(AtspiAccessible* a) {
    gchar* name = atspi_accessible_get_name(a, nullptr);
    std::string s = name ? name : "";
    g_free(name);
    return s;
}

bool Showing(AtspiAccessible* a) {
    AtspiStateSet* states = atspi_accessible_get_state_set(a);
    const bool showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    if (states)
        g_object_unref(states);
    return showing;
}

// Fills only the position and size of t; false, with t untouched, when the element has no
// component interface or gives no extents.
bool Box(AtspiAccessible* a, TextOnScreen* t) {
    AtspiComponent* component = atspi_accessible_get_component_iface(a);
    if (!component)
        return false;
    AtspiRect* r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    if (!r)
        return false;
    t->x = r->x;
    t->y = r->y;
    t->width = r->width;
    t->height = r->height;
    g_free(r);
    return true;
}

// The labels and group captions below an element, depth first.
void Collect(AtspiAccessible* a, std::vector<TextOnScreen>* out, int depth) {
    const int n = atspi_accessible_get_child_count(a, nullptr);
    // The depth limit ends the walk in a very deep or circular tree; elements nested further down
    // are left out.
    for (int i = 0; i < n && depth < 20; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(a, i, nullptr);
        if (!child)
            continue;
        const AtspiRole role = atspi_accessible_get_role(child, nullptr);
        TextOnScreen t;
        t.text = Name(child);
        // A panel counts as a group caption only when it has a name; its box is then the whole
        // group's area, which Inside relies on. Unnamed panels are not stored, but their children
        // are still visited.
        t.caption = role == ATSPI_ROLE_PANEL && !t.text.empty();
        if ((role == ATSPI_ROLE_LABEL || t.caption) && Box(child, &t))
            out->push_back(t);
        Collect(child, out, depth + 1);
        g_object_unref(child);
    }
}

} // namespace

bool AccessibleTexts::Read(const std::string& titlePattern, double seconds) {
    // The static makes the library start once per process; if that failed, each later Read returns
    // false at once.
    static const bool ready = atspi_init() >= 0;
    // Emptied before anything can fail, so a Read that returns false leaves no texts of an earlier
    // window behind.
    m_texts.clear();
    regex_t title;
    if (!ready || regcomp(&title, titlePattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0)
        return false;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    bool found = false;
    // At least one full pass is made even with 0 seconds. The pause of 200 ms comes before the
    // clock is checked, so a failed Read can last a little longer than asked.
    do {
        AtspiAccessible* desktop = atspi_get_desktop(0);
        const int apps = desktop ? atspi_accessible_get_child_count(desktop, nullptr) : 0;
        for (int a = 0; a < apps && !found; ++a) {
            AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, a, nullptr);
            if (!app)
                continue;
            // The labels change at every refresh: nothing is taken from an earlier read.
            atspi_accessible_clear_cache(app);
            const int windows = atspi_accessible_get_child_count(app, nullptr);
            for (int w = 0; w < windows && !found; ++w) {
                AtspiAccessible* window = atspi_accessible_get_child_at_index(app, w, nullptr);
                if (!window)
                    continue;
                // The pattern is an extended regular expression that may match anywhere in the
                // title, unless it is anchored with ^ and $. The first match ends both loops.
                if (Showing(window) && regexec(&title, Name(window).c_str(), 0, nullptr, 0) == 0) {
                    Collect(window, &m_texts, 0);
                    found = true;
                }
                g_object_unref(window);
            }
            g_object_unref(app);
        }
        if (desktop)
            g_object_unref(desktop);
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (!found && std::chrono::steady_clock::now() < end);
    regfree(&title);
    return found;
}

// Needs the exact text; of several equal captions the first one met in the tree is returned, and a
// default TextOnScreen when there is none.
TextOnScreen AccessibleTexts::Caption(const std::string& text) const {
    for (const TextOnScreen& t : m_texts)
        if (t.caption && t.text == text)
            return t;
    return {};
}

// Takes labels lying wholly within the box, edges included: with x 10 and width 100, a label at 90
// may be 20 wide but not 21.
std::vector<TextOnScreen> AccessibleTexts::Inside(const TextOnScreen& box) const {
    std::vector<TextOnScreen> inside;
    for (const TextOnScreen& t : m_texts)
        // The caption's own label sits on the box's top edge.
        if (!t.caption && t.text != box.text && t.x >= box.x && t.y >= box.y &&
            t.x + t.width <= box.x + box.width && t.y + t.height <= box.y + box.height)
            inside.push_back(t);
    // The labels of one row share their top.
    std::sort(inside.begin(), inside.end(), [](const TextOnScreen& a, const TextOnScreen& b) {
        // Sorts by rows from the top, then from left to right, so a label comes just before the
        // value beside it; tops one pixel apart already make two rows.
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return inside;
}
