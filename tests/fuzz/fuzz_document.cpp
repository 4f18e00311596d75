// Any bytes as a settings file "*.wst" loaded into a measurement document, headless: the load either
// ends with the archive exception or fills exactly the slots its view count names; never a crash, a
// write past the 256 slots or an exception of another kind.
#include <cstdint>
#include <cstdlib>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/archive.h"
#include "platform/system/message_box.h"
#include "view/snd_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CSoundIn* engine = [] {
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        auto* e = new CSoundIn;
        SetSoundIn(e);
        return e;
    }();
    (void)engine;
    CSndDoc doc;
    CMemFile mem(data, static_cast<UINT>(size));
    CArchive ar(&mem, CArchive::load);
    bool loaded = true;
    try {
        doc.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        loaded = false;
    }
    if (doc.loadedViewCount < 0 || doc.loadedViewCount > CSndDoc::MAX_VIEWS)
        std::abort();
    for (int i = 0; i < CSndDoc::MAX_VIEWS; ++i) {
        const bool filled = doc.viewSettings[i] != nullptr;
        if (loaded && filled != (i < doc.loadedViewCount))
            std::abort();
        if (!loaded && filled && i >= doc.loadedViewCount)
            std::abort();
    }
    return 0;
}
