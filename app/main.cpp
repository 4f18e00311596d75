// Vexmora: the engine and the application object live in main, built before anything of theirs runs.
#include "app/snd_app.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/win_app.h"

int main(int argc, char** argv) {
    AfxSetCommandLine(argc, argv);
    CSoundIn engine;
    SetSoundIn(&engine);
    int code = 0;
    {
        CSndApp app;
        code = AfxWinMain();
    }
    SetSoundIn(nullptr);
    return code;
}
