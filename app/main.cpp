// Vexmora: the engine and the application object are made by main, before anything of theirs runs
// (on the heap: the engine is far larger than a thread's stack). With a desktop the windows are shown
// on it, without one (or with --headless) the program runs headless.
#include <memory>

#include "app/snd_app.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/display/display_start.h"
#include "platform/framework/win_app.h"

int main(int argc, char** argv) {
    argc = AfxStartDisplay(argc, argv);
    AfxSetCommandLine(argc, argv);
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    int code = 0;
    {
        auto app = std::make_unique<CSndApp>();
        code = AfxWinMain();
    }
    SetSoundIn(nullptr);
    return code;
}
