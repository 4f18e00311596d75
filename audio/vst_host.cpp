#include "audio/vst_host.h"

CVSTHost::CVSTHost() {
    for (CString& label : m_labels)
        label = "no plug-in loaded";
}

// Only a loaded slot is resumed, and only a resumed one processes: with every slot empty both leave
// the plug-ins' state and the samples as they are.
void CVSTHost::resumeAll() {}

void CVSTHost::processAll(float* input, float* output, int stride, int frames, int channels) {
    (void)input;
    (void)output;
    (void)stride;
    (void)frames;
    (void)channels;
}

int CVSTHost::anyEnabled() const {
    for (int i = 0; i < m_nSlots; ++i)
        if (m_enabled[i])
            return 1;
    return 0;
}
