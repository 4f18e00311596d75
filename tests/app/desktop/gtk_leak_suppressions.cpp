// GTK, GLib and D-Bus keep caches for the process's lifetime that the leak checker would report; the
// test program itself opens the display (screenshots, the clipboard). Only these libraries are passed
// over.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
