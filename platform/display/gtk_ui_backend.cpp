#include "platform/display/gtk_ui_backend.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <unistd.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/gtk_window_mirror.h"
#include "platform/framework/dialog.h"
#include "platform/framework/menu.h"
#include "platform/graphics/clipboard_bitmap.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/printer_dc.h"
#include "platform/system/clipboard.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"

namespace {

CGtkUiBackend* g_backend = nullptr;
std::thread::id g_uiThread;

// The largest screen picture taken (a bound on what the display reports).
constexpr int kMaxScreenSide = 16384;
// How long another thread waits for the user-interface thread to take the screen's picture.
constexpr auto kCaptureWait = std::chrono::seconds(5);
// The shortest time between two passes of the mirror over the windows: a display shows no more frames
// than that, and the windows' timers and the other threads' messages, each of which ends a wait, come
// together into one pass.
constexpr gint64 kFrameUs = 33000;

// The root window's pixels as a 32-bit bitmap of the layer; on the user-interface thread.
HBITMAP GrabRootWindow() {
    // Only an X server hands out its root window's pixels; elsewhere (Wayland) the root window is a
    // stand-in without the screen's picture.
#ifdef GDK_WINDOWING_X11
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        return nullptr;
#else
    return nullptr;
#endif
    GdkWindow* root = gdk_get_default_root_window();
    if (!root)
        return nullptr;
    const int w = gdk_window_get_width(root);
    const int h = gdk_window_get_height(root);
    if (w <= 0 || h <= 0 || w > kMaxScreenSide || h > kMaxScreenSide)
        return nullptr;
    GdkPixbuf* pb = gdk_pixbuf_get_from_window(root, 0, 0, w, h);
    if (!pb)
        return nullptr;
    const int channels = gdk_pixbuf_get_n_channels(pb);
    const int stride = gdk_pixbuf_get_rowstride(pb);
    HBITMAP picture = nullptr;
    if (gdk_pixbuf_get_width(pb) == w && gdk_pixbuf_get_height(pb) == h &&
        gdk_pixbuf_get_bits_per_sample(pb) == 8 && channels >= 3) {
        const guchar* in = gdk_pixbuf_get_pixels(pb);
        std::vector<unsigned char> bits(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const guchar* p = in + static_cast<size_t>(y) * static_cast<size_t>(stride) +
                                  static_cast<size_t>(x) * static_cast<size_t>(channels);
                // 32-bit pixels 0x00RRGGBB in memory order B, G, R, X
                unsigned char* q =
                    &bits[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
                q[3] = 0;
            }
        picture = CreateBitmap(w, h, 1, 32, bits.data());
    }
    g_object_unref(pb);
    return picture;
}

// A picture asked for by another thread: the user-interface thread fills it in, unless the asker has
// given up meanwhile (then the picture is deleted there).
struct ScreenCaptureRequest {
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
    HBITMAP picture = nullptr;
};

// Runs the message loop (and with it the desktop) until done is set; a WM_QUIT on the way is left for
// the loop that owns it.
void LoopUntil(const bool& done) {
    MSG m;
    while (!done) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

struct DialogRun {
    bool done = false;
    int response = GTK_RESPONSE_NONE;
    DWORD thread = 0;
};

// Shows a GTK dialog and serves the message queue until the user answers it.
int RunGtkDialog(GtkWidget* dialog) {
    DialogRun run;
    run.thread = GetCurrentThreadId();
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint r, gpointer d) {
                         auto* run = static_cast<DialogRun*>(d);
                         run->response = r;
                         run->done = true;
                         PostThreadMessage(run->thread, WM_NULL, 0, 0);
                     }),
                     &run);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show_all(dialog);
    LoopUntil(run.done);
    return run.response;
}

GtkWindow* OwnerWindow(HWND owner) {
    if (!g_backend)
        return nullptr;
    GtkWidget* w = g_backend->Mirror().TopWidget(owner ? owner : GetActiveWindow());
    return w ? GTK_WINDOW(w) : nullptr;
}

int ShowMessageBox(const MessageBoxRequest& r) {
    UINT buttons = r.style & MB_TYPEMASK;
    UINT icon = r.style & MB_ICONMASK;
    GtkMessageType type = icon == MB_ICONERROR      ? GTK_MESSAGE_ERROR
                          : icon == MB_ICONQUESTION ? GTK_MESSAGE_QUESTION
                          : icon == MB_ICONASTERISK ? GTK_MESSAGE_INFO
                                                    : GTK_MESSAGE_WARNING;
    GtkWidget* d = gtk_message_dialog_new(OwnerWindow(r.owner), GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE,
                                          "%s", r.text.GetString());
    gtk_window_set_title(GTK_WINDOW(d), r.caption.GetString());
    struct B {
        const char* label;
        int id;
    };
    std::vector<B> bs;
    switch (buttons) {
    case MB_OKCANCEL:
        bs = {{"OK", IDOK}, {"Cancel", IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        bs = {{"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        bs = {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
        break;
    case MB_YESNO:
        bs = {{"Yes", IDYES}, {"No", IDNO}};
        break;
    case MB_RETRYCANCEL:
        bs = {{"Retry", IDRETRY}, {"Cancel", IDCANCEL}};
        break;
    case MB_CANCELTRYCONTINUE:
        bs = {{"Cancel", IDCANCEL}, {"Try Again", IDTRYAGAIN}, {"Continue", IDCONTINUE}};
        break;
    default:
        bs = {{"OK", IDOK}};
    }
    for (auto& b : bs)
        gtk_dialog_add_button(GTK_DIALOG(d), b.label, b.id);
    gtk_dialog_set_default_response(GTK_DIALOG(d), DefaultMessageBoxAnswer(r.style));
    int answer = RunGtkDialog(d);
    gtk_widget_destroy(d);
    if (answer < 0) // closed by the window manager: Cancel where there is one, else the default
        for (auto& b : bs)
            if (b.id == IDCANCEL || bs.size() == 1)
                return b.id;
    return answer < 0 ? DefaultMessageBoxAnswer(r.style) : answer;
}

// The program's clipboard, once it has been closed with a new content, on the desktop's clipboard: the
// text, or the picture.
void PublishClipboard() {
    if (!OpenClipboard(nullptr))
        return;
    std::string text;
    bool hasText = QvxGetClipboardText(&text) != FALSE;
    HBITMAP picture = ClipboardHasBitmap() ? GetClipboardBitmap() : nullptr;
    CloseClipboard();
    GtkClipboard* board = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (hasText) {
        gtk_clipboard_set_text(board, text.c_str(), static_cast<gint>(text.size()));
    } else if (picture) {
        BITMAP bm{};
        if (GetObject(picture, sizeof bm, &bm) == sizeof bm && bm.bmWidth > 0 && bm.bmHeight > 0 &&
            bm.bmBitsPixel == 32 && bm.bmWidth <= 16384 && bm.bmHeight <= 16384) {
            std::vector<unsigned char> bits(static_cast<size_t>(bm.bmWidthBytes) *
                                            static_cast<size_t>(bm.bmHeight));
            if (GetBitmapBits(picture, static_cast<LONG>(bits.size()), bits.data()) ==
                static_cast<LONG>(bits.size())) {
                GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, bm.bmWidth, bm.bmHeight);
                const int stride = gdk_pixbuf_get_rowstride(pb);
                guchar* out = gdk_pixbuf_get_pixels(pb);
                for (int y = 0; y < bm.bmHeight; ++y)
                    for (int x = 0; x < bm.bmWidth; ++x) {
                        // 32-bit pixels 0x00RRGGBB in memory order B, G, R, X
                        const unsigned char* p =
                            &bits[static_cast<size_t>(y) * static_cast<size_t>(bm.bmWidthBytes) +
                                  static_cast<size_t>(x) * 4];
                        guchar* q = out + y * stride + x * 3;
                        q[0] = p[2];
                        q[1] = p[1];
                        q[2] = p[0];
                    }
                gtk_clipboard_set_image(board, pb);
                g_object_unref(pb);
            }
        }
    } else {
        gtk_clipboard_clear(board);
    }
    if (picture)
        DeleteObject(picture);
}

} // namespace

CGtkUiBackend::CGtkUiBackend() : m_mirror(std::make_unique<CGtkWindowMirror>()) {}

CGtkUiBackend::~CGtkUiBackend() {
    if (m_printSettings)
        g_object_unref(m_printSettings);
}

bool CGtkUiBackend::Install() {
    if (g_backend)
        return true;
    if (!gtk_init_check(nullptr, nullptr))
        return false;
    g_backend = new CGtkUiBackend; // lives as long as the program
    g_uiThread = std::this_thread::get_id();
    SetUiBackend(g_backend);
    SetThreadWindowDisplay(g_backend);
    SetMessageBoxResponder(&ShowMessageBox);
    QvxSetClipboardPublisher(&PublishClipboard);
    return true;
}

void CGtkUiBackend::RunModalLoop(CDialog& dlg) {
    MSG m;
    while (dlg.ContinueModal()) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            dlg.EndDialog(IDCANCEL);
            break;
        }
        // The dialog's keys first (Escape, Enter), as the class library's modal loop gives them.
        if (m.message == WM_KEYDOWN && dlg.PreTranslateMessage(&m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void CGtkUiBackend::WaitEvents(int timeoutMs) {
    const gint64 now = g_get_monotonic_time();
    if (now - m_lastSync >= kFrameUs) {
        m_mirror->Sync();
        m_lastSync = now;
    } else {
        // The pass comes when the frame ends, unless a message comes first.
        const int frameEnd = static_cast<int>((m_lastSync + kFrameUs - now + 999) / 1000);
        if (timeoutMs < 0 || timeoutMs > frameEnd)
            timeoutMs = frameEnd;
    }
    if (timeoutMs == 0) {
        // A turn between messages of a busy queue: everything the desktop has waiting (input, layout,
        // painting take several dispatches), but never an endless stream.
        for (int i = 0; i < 64 && g_main_context_pending(nullptr); ++i)
            g_main_context_iteration(nullptr, FALSE);
        return;
    }
    struct Tick {
        bool fired = false;
    } tick;
    guint source = 0;
    if (timeoutMs > 0)
        source = g_timeout_add(
            static_cast<guint>(timeoutMs),
            +[](gpointer d) -> gboolean {
                static_cast<Tick*>(d)->fired = true;
                return G_SOURCE_REMOVE;
            },
            &tick);
    g_main_context_iteration(nullptr, TRUE);
    if (source && !tick.fired)
        g_source_remove(source);
}

void CGtkUiBackend::Wake() {
    g_main_context_wakeup(nullptr);
}

void CGtkUiBackend::ShowCursorShape(int shapeId) {
    m_mirror->SetPointerShape(shapeId);
}

// The thread checker's hand-over marks, present only in a build with it: GLib passes an idle source's
// data to the user-interface thread under locks of its own, which the checker does not see.
extern "C" void __tsan_release(void* address) __attribute__((weak));
extern "C" void __tsan_acquire(void* address) __attribute__((weak));

HBITMAP CGtkUiBackend::CaptureScreen() {
    if (std::this_thread::get_id() == g_uiThread)
        return GrabRootWindow();
    auto* request = new std::shared_ptr<ScreenCaptureRequest>(std::make_shared<ScreenCaptureRequest>());
    std::shared_ptr<ScreenCaptureRequest> mine = *request;
    // An idle source of the default context, always dispatched by the thread that runs it (an invoke
    // could call back here, on the asking thread, while the user-interface thread is between turns).
    if (__tsan_release)
        __tsan_release(request);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            if (__tsan_acquire)
                __tsan_acquire(data);
            ScreenCaptureRequest& r = **static_cast<std::shared_ptr<ScreenCaptureRequest>*>(data);
            HBITMAP picture = GrabRootWindow();
            std::lock_guard<std::mutex> hold(r.lock);
            if (r.abandoned) {
                if (picture)
                    DeleteObject(picture);
            } else {
                r.picture = picture;
            }
            r.done = true;
            r.answered.notify_all();
            return G_SOURCE_REMOVE;
        },
        request, +[](gpointer data) { delete static_cast<std::shared_ptr<ScreenCaptureRequest>*>(data); });
    std::unique_lock<std::mutex> hold(mine->lock);
    if (!mine->answered.wait_for(hold, kCaptureWait, [&] { return mine->done; })) {
        mine->abandoned = true;
        return nullptr;
    }
    return mine->picture;
}

namespace {

// A print job waiting for its page: the printer and settings chosen in the dialog.
struct PendingPrint {
    GtkPrinter* printer = nullptr;
    GtkPrintSettings* settings = nullptr;
    GtkPageSetup* setup = nullptr;
    std::string file; // the private file, removed here when the page never went to the printer
    bool sent = false;
    ~PendingPrint() {
        if (!sent && !file.empty())
            unlink(file.c_str());
        g_clear_object(&printer);
        g_clear_object(&settings);
        g_clear_object(&setup);
    }
};

// Sends the written file to the printer; the file goes when the printer has it (or refused it).
void SendToPrinter(const std::shared_ptr<PendingPrint>& job, const CString& path) {
    job->sent = true;
    GtkPrintJob* pj = gtk_print_job_new("Vexmora", job->printer, job->settings, job->setup);
    GError* error = nullptr;
    if (!gtk_print_job_set_source_file(pj, path.GetString(), &error)) {
        fprintf(stderr, "Printing failed: %s\n", error ? error->message : path.GetString());
        g_clear_error(&error);
        g_object_unref(pj);
        unlink(path.GetString());
        return;
    }
    gtk_print_job_send(
        pj,
        +[](GtkPrintJob* done, gpointer data, const GError* failure) {
            auto* file = static_cast<std::string*>(data);
            if (failure)
                fprintf(stderr, "Printing failed: %s\n", failure->message);
            unlink(file->c_str());
            g_object_unref(done);
        },
        new std::string(path.GetString()), +[](gpointer data) { delete static_cast<std::string*>(data); });
}

} // namespace

PrintDialogAnswer CGtkUiBackend::ShowPrintDialog(const PrintDialogRequest& request) {
    GtkWidget* d = gtk_print_unix_dialog_new("Print", OwnerWindow(request.owner));
    GtkPrintUnixDialog* pd = GTK_PRINT_UNIX_DIALOG(d);
    // The page comes as a finished PDF: the dialog offers nothing the program would have to lay out.
    gtk_print_unix_dialog_set_manual_capabilities(pd, GTK_PRINT_CAPABILITY_GENERATE_PDF);
    if (m_printSettings)
        gtk_print_unix_dialog_set_settings(pd, static_cast<GtkPrintSettings*>(m_printSettings));
    const int response = RunGtkDialog(d);
    PrintDialogAnswer answer;
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(pd);
    if (response == GTK_RESPONSE_OK && printer && gtk_printer_accepts_pdf(printer)) {
        auto job = std::make_shared<PendingPrint>();
        job->printer = GTK_PRINTER(g_object_ref(printer));
        job->settings = gtk_print_unix_dialog_get_settings(pd);
        GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(pd);
        job->setup = setup ? GTK_PAGE_SETUP(g_object_ref(setup)) : nullptr;
        if (m_printSettings)
            g_object_unref(m_printSettings);
        m_printSettings = g_object_ref(job->settings);
        std::string file = std::string(g_get_tmp_dir()) + "/qvx-print-XXXXXX.pdf";
        const int fd = mkstemps(file.data(), 4); // the user's own file (0600), not a guessable name
        if (fd >= 0) {
            close(fd);
            job->file = file;
            answer.ok = true;
            answer.path = file.c_str();
            answer.printerKind = gtk_print_settings_get_use_color(job->settings) ? PRINTER_KIND_COLOR
                                                                                 : PRINTER_KIND_MONOCHROME;
            answer.printed = [job](const CString& path) { SendToPrinter(job, path); };
        }
    }
    gtk_widget_destroy(d);
    return answer;
}

FileDialogAnswer CGtkUiBackend::ShowFileDialog(const FileDialogRequest& request) {
    GtkFileChooserAction action = request.open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE;
    CString title = request.title;
    if (title.IsEmpty())
        title = request.open ? "Open" : "Save As";
    GtkWidget* d = gtk_file_chooser_dialog_new(
        title.GetString(), OwnerWindow(request.owner), action, "_Cancel", GTK_RESPONSE_CANCEL,
        request.open ? "_Open" : "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(d);
    // Replacing a file is asked once, by the file dialog itself, and only where its caller wants it asked
    // (the extension it adds may name another file than the chooser's).
    gtk_file_chooser_set_do_overwrite_confirmation(fc, FALSE);
    if (!request.initialFolder.IsEmpty())
        gtk_file_chooser_set_current_folder(fc, request.initialFolder.GetString());
    if (!request.fileName.IsEmpty()) {
        std::string name = request.fileName.GetString();
        if (name.find('/') != std::string::npos)
            gtk_file_chooser_set_filename(fc, name.c_str());
        else if (!request.open)
            gtk_file_chooser_set_current_name(fc, name.c_str());
    }
    std::vector<GtkFileFilter*> filters;
    for (auto& f : request.filters) {
        GtkFileFilter* ff = gtk_file_filter_new();
        gtk_file_filter_set_name(ff, f.first.GetString());
        std::string patterns = f.second.GetString();
        size_t start = 0;
        while (start <= patterns.size()) {
            size_t end = patterns.find(';', start);
            std::string p =
                patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!p.empty())
                gtk_file_filter_add_pattern(ff, p.c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        gtk_file_chooser_add_filter(fc, ff);
        filters.push_back(ff);
    }
    if (request.filterIndex >= 1 && request.filterIndex <= static_cast<int>(filters.size()))
        gtk_file_chooser_set_filter(fc, filters[static_cast<size_t>(request.filterIndex - 1)]);
    FileDialogAnswer a;
    if (RunGtkDialog(d) == GTK_RESPONSE_ACCEPT) {
        if (gchar* path = gtk_file_chooser_get_filename(fc)) {
            a.ok = true;
            a.path = path;
            g_free(path);
        }
        GtkFileFilter* cur = gtk_file_chooser_get_filter(fc);
        for (size_t i = 0; i < filters.size(); ++i)
            if (filters[i] == cur)
                a.filterIndex = static_cast<int>(i) + 1;
    }
    gtk_widget_destroy(d);
    return a;
}

FolderBrowseAnswer
CGtkUiBackend::BrowseForFolder(const FolderBrowseRequest& request,
                               const std::function<void(const CString&)>& selectionChanged) {
    GtkWidget* d =
        gtk_file_chooser_dialog_new(request.title.IsEmpty() ? "Select Folder" : request.title.GetString(),
                                    OwnerWindow(request.owner), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                    "_Cancel", GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(d);
    if (!request.selection.IsEmpty())
        gtk_file_chooser_set_filename(fc, request.selection.GetString());
    FolderBrowseAnswer a;
    if (RunGtkDialog(d) == GTK_RESPONSE_ACCEPT) {
        if (gchar* path = gtk_file_chooser_get_filename(fc)) {
            a.ok = true;
            a.path = path;
            g_free(path);
        }
    }
    gtk_widget_destroy(d);
    if (a.ok && selectionChanged)
        selectionChanged(a.path);
    return a;
}

UINT CGtkUiBackend::TrackPopupMenu(const PopupMenuRequest& request) {
    CMenu* menu = CMenu::FromHandle(request.menu);
    if (!menu)
        return 0;
    struct Pick {
        UINT id = 0;
        bool done = false;
        DWORD thread = 0;
    } pick;
    pick.thread = GetCurrentThreadId();
    GtkWidget* m = CGtkWindowMirror::BuildMenu(
        *menu, [](UINT id, void* d) { static_cast<Pick*>(d)->id = id; }, &pick);
    g_signal_connect(m, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer d) {
                         auto* p = static_cast<Pick*>(d);
                         // The activated item's signal comes after the deactivation: finish on the next turn.
                         g_idle_add(
                             +[](gpointer dd) -> gboolean {
                                 auto* pp = static_cast<Pick*>(dd);
                                 pp->done = true;
                                 PostThreadMessage(pp->thread, WM_NULL, 0, 0);
                                 return G_SOURCE_REMOVE;
                             },
                             p);
                     }),
                     &pick);
    gtk_widget_show_all(m);
    GtkWidget* top = m_mirror->TopWidget(request.owner);
    GdkWindow* gw = top ? gtk_widget_get_window(top) : nullptr;
    // A menu opened by a click: without the click's press as its trigger, the release of the same
    // click, which may come after the menu opened, closes it again at once.
    GdkEvent* trigger = CGtkWindowMirror::RecentButtonPress();
    if (gw) {
        int ox = 0, oy = 0;
        gdk_window_get_origin(gw, &ox, &oy);
        GdkRectangle r{request.x - ox, request.y - oy, 1, 1};
        gtk_menu_popup_at_rect(GTK_MENU(m), gw, &r, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
    } else {
        gtk_menu_popup_at_pointer(GTK_MENU(m), trigger);
    }
    LoopUntil(pick.done);
    gtk_widget_destroy(m);
    return pick.id;
}
