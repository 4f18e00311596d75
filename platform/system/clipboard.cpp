#include "platform/system/clipboard.h"

#include <mutex>
#include <thread>

namespace {

struct Clipboard {
    std::mutex mutex;
    bool open = false;
    std::thread::id opener;
    bool hasText = false;
    std::string text;
    BOOL (*hasPicture)() = nullptr;
    void (*clearPicture)() = nullptr;
    bool changed = false; // since it was opened
    void (*publish)() = nullptr;
};

Clipboard& Board() {
    static Clipboard* c = new Clipboard;
    return *c;
}

bool OpenedByCaller(const Clipboard& c) {
    return c.open && c.opener == std::this_thread::get_id();
}

} // namespace

BOOL OpenClipboard(HWND) {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.open && c.opener != std::this_thread::get_id())
        return FALSE;
    c.open = true;
    c.opener = std::this_thread::get_id();
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& c = Board();
    void (*publish)() = nullptr;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        if (!OpenedByCaller(c))
            return FALSE;
        c.open = false;
        if (c.changed)
            publish = c.publish;
        c.changed = false;
    }
    if (publish)
        publish();
    return TRUE;
}

void QvxSetClipboardPublisher(void (*changed)()) {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.publish = changed;
}

BOOL EmptyClipboard() {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!OpenedByCaller(c))
        return FALSE;
    c.hasText = false;
    c.text.clear();
    c.changed = true;
    if (c.clearPicture)
        c.clearPicture();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& c = Board();
    BOOL (*hasPicture)() = nullptr;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        if (format == CF_TEXT)
            return c.hasText;
        hasPicture = c.hasPicture;
    }
    return (format == CF_BITMAP || format == CF_DIB) && hasPicture && hasPicture();
}

BOOL QvxClipboardOpenedByCaller() {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> lock(c.mutex);
    return OpenedByCaller(c);
}

void QvxAttachClipboardPicture(BOOL (*has)(), void (*clear)()) {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.hasPicture = has;
    c.clearPicture = clear;
}

BOOL QvxSetClipboardText(const std::string& text) {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!OpenedByCaller(c))
        return FALSE;
    c.hasText = true;
    c.text = text;
    c.changed = true;
    return TRUE;
}

BOOL QvxGetClipboardText(std::string* text) {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!OpenedByCaller(c) || !c.hasText || !text)
        return FALSE;
    *text = c.text;
    return TRUE;
}
