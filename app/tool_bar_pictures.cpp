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
    {33043, "view-dual", "2ch"},
    {33038, "view-app-grid", ""},
    {32812, "view-mirror", "3D"},
    // Markers and hold
    {33039, "mark-location", "THD"},
    {33042, "mark-location", "IM"},
    {33045, "edit-clear", ""},
    {33040, "go-top", ""},
    {33041, "format-justify-fill", "avg"},
    // Simple interface
    {32925, "audio-input-microphone", "cal"},
    {32987, "x-office-spreadsheet", "stat"},
    {33156, "audio-speakers", ""},
    {33095, "open-menu", ""},
    // Impulse bar: the plots of the loaded response, its STI, loading it, its report, a band of it
    {32846, "view-continuous", "IR"},
    {32938, "view-continuous", "step"},
    {32880, "view-continuous", "FR"},
    {32940, "view-continuous", "GD"},
    {32879, "view-continuous", "ph"},
    {32936, "view-continuous", "ETC"},
    {32941, "view-continuous", "RT"},
    {32937, "view-continuous", "EDC"},
    {32953, "audio-volume-high", "STI"},
    {32826, "document-open", ""},
    {32948, "x-office-document", ""},
    {32984, "edit-find", "band"},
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
    {33080, "x-office-document", ""},
    // Options bar
    {32971, "view-continuous", ""},
    {32970, "view-more-horizontal", ""},
};

} // namespace

void SetMainToolBarPictures(CToolBar& bar) {
    bar.SetCommandPictures(kPictures);
}
