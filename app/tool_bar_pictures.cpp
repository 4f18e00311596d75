#include "app/tool_bar_pictures.h"

#include "platform/framework/toolbar.h"

namespace {

using Picture = CToolBar::Picture;

// Icon names of the freedesktop naming scheme (Adwaita, Tango and others carry them).
constexpr Picture kPictures[] = {
    // File and help
    {57600, "document-new", ""},
    {57601, "document-open", ""},
    {57603, "document-save", ""},
    {57634, "edit-copy", ""},
    {57607, "document-print", ""},
    {57664, "help-about", ""},
    // Run
    {33029, "media-playback-start", ""},
    {33030, "media-playback-stop", ""},
    {33031, "view-refresh", ""},
    {33240, "media-record", ""},
    // Axes and zoom
    {33046, "view-sort-ascending", "log"},
    {33044, "zoom-fit-best", ""},
    {33032, "zoom-original", ""},
    // Display modes
    {33033, "view-continuous", "f"},
    {33036, "view-list-bullet", ""},
    {33034, "view-paged", "MLS"},
    {33035, "view-dual", ""},
    {33037, "view-grid", ""},
    {33043, "media-playback-pause", ""},
    {33038, "view-app-grid", ""},
    {32812, "view-mirror", "3D"},
    // Markers and hold
    {33039, "mark-location", "THD"},
    {33042, "mark-location", "IM"},
    {33045, "edit-clear", ""},
    {33040, "go-top", ""},
    {33041, "go-bottom", ""},
    // Simple interface
    {32925, "audio-input-microphone", "cal"},
    {32987, "system-run", ""},
    {33156, "audio-speakers", ""},
    {33095, "open-menu", ""},
    // Impulse bar
    {32846, "media-seek-forward", ""},
    {32938, "go-first", ""},
    {32880, "go-previous", ""},
    {32940, "go-next", ""},
    {32879, "go-last", ""},
    {32936, "zoom-in", ""},
    {32941, "zoom-out", ""},
    {32937, "object-flip-horizontal", ""},
    {32953, "document-properties", ""},
    {32826, "insert-image", ""},
    {32948, "view-reveal", ""},
    {32984, "document-print-preview", ""},
    // Overlays 1 to 5
    {33007, "view-dual", "1"},
    {33008, "view-dual", "2"},
    {33009, "view-dual", "3"},
    {33010, "view-dual", "4"},
    {33011, "view-dual", "5"},
    // Channels
    {32962, "audio-input-microphone", "1"},
    {32963, "audio-input-microphone", "2"},
    {32964, "audio-volume-high", "STI"},
    // Level logging
    {33074, "document-open", ""},
    {33073, "document-save", ""},
    {33075, "media-record", ""},
    {33076, "media-playback-stop", ""},
    {33087, "preferences-system-details", ""},
    {33077, "x-office-spreadsheet", ""},
    {33080, "edit-delete", ""},
    // Options bar
    {32971, "view-continuous", ""},
    {32970, "view-more-horizontal", ""},
};

} // namespace

void SetMainToolBarPictures(CToolBar& bar) {
    bar.SetCommandPictures(kPictures);
}
