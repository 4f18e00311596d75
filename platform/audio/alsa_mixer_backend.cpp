#include "platform/audio/alsa_mixer_backend.h"

#include <cstring>
#include <vector>

namespace {

bool NameIs(snd_mixer_elem_t* e, const char* name) {
    return std::strcmp(snd_mixer_selem_get_name(e), name) == 0;
}

bool NameHas(snd_mixer_elem_t* e, const char* part) {
    return std::strstr(snd_mixer_selem_get_name(e), part) != nullptr;
}

bool IsCapture(QvxMixerBackend::Kind k) {
    return k == QvxMixerBackend::captureVolume || k == QvxMixerBackend::captureSwitch;
}

bool IsSwitch(QvxMixerBackend::Kind k) {
    return k == QvxMixerBackend::captureSwitch || k == QvxMixerBackend::gainSwitch ||
           k == QvxMixerBackend::playbackSwitch || k == QvxMixerBackend::micPlaybackSwitch;
}

} // namespace

std::unique_ptr<QvxAlsaMixerBackend> QvxAlsaMixerBackend::Open(const std::string& ctlName) {
    std::unique_ptr<QvxAlsaMixerBackend> m(new QvxAlsaMixerBackend());
    if (snd_mixer_open(&m->m_mixer, 0) < 0) {
        m->m_mixer = nullptr;
        return nullptr;
    }
    if (snd_mixer_attach(m->m_mixer, ctlName.c_str()) < 0 ||
        snd_mixer_selem_register(m->m_mixer, nullptr, nullptr) < 0 || snd_mixer_load(m->m_mixer) < 0)
        return nullptr;
    m->choose();
    return m;
}

QvxAlsaMixerBackend::~QvxAlsaMixerBackend() {
    if (m_mixer)
        snd_mixer_close(m_mixer);
}

void QvxAlsaMixerBackend::choose() {
    std::vector<snd_mixer_elem_t*> elems;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_mixer); e; e = snd_mixer_elem_next(e))
        if (snd_mixer_selem_is_active(e))
            elems.push_back(e);
    auto pick = [&](Kind kind, const std::vector<const char*>& names, bool (*fits)(snd_mixer_elem_t*)) {
        for (const char* n : names)
            for (snd_mixer_elem_t* e : elems)
                if (NameIs(e, n) && fits(e)) {
                    m_elem[kind] = e;
                    return;
                }
        for (snd_mixer_elem_t* e : elems)
            if (fits(e) && !NameHas(e, "Boost") && !NameHas(e, "Gain") && !NameHas(e, "AGC")) {
                m_elem[kind] = e;
                return;
            }
    };
    pick(captureVolume, {"Capture", "Mic"},
         [](snd_mixer_elem_t* e) { return snd_mixer_selem_has_capture_volume(e) != 0; });
    pick(captureSwitch, {"Capture", "Mic"},
         [](snd_mixer_elem_t* e) { return snd_mixer_selem_has_capture_switch(e) != 0; });
    pick(playbackVolume, {"Master", "PCM", "Speaker", "Headphone"},
         [](snd_mixer_elem_t* e) { return snd_mixer_selem_has_playback_volume(e) != 0; });
    pick(playbackSwitch, {"Master", "PCM", "Speaker", "Headphone"},
         [](snd_mixer_elem_t* e) { return snd_mixer_selem_has_playback_switch(e) != 0; });
    for (snd_mixer_elem_t* e : elems) {
        if (NameIs(e, "Mic") && snd_mixer_selem_has_playback_volume(e))
            m_elem[micPlaybackVolume] = e;
        if (NameIs(e, "Mic") && snd_mixer_selem_has_playback_switch(e))
            m_elem[micPlaybackSwitch] = e;
    }
    // Of the two playback picks above, neither may be the microphone's own element.
    if (m_elem[playbackVolume] == m_elem[micPlaybackVolume])
        m_elem[playbackVolume] = nullptr;
    if (m_elem[playbackSwitch] == m_elem[micPlaybackSwitch])
        m_elem[playbackSwitch] = nullptr;
    for (snd_mixer_elem_t* e : elems) {
        if (!(NameHas(e, "Auto Gain") || NameHas(e, "AGC") || NameHas(e, "Boost")))
            continue;
        if (snd_mixer_selem_has_capture_switch(e) || snd_mixer_selem_has_playback_switch(e) ||
            snd_mixer_selem_has_common_switch(e)) {
            m_elem[gainSwitch] = e;
            m_boostIsVolume = false;
            break;
        }
        if (snd_mixer_selem_has_capture_volume(e) || snd_mixer_selem_has_playback_volume(e)) {
            m_elem[gainSwitch] = e;
            m_boostIsVolume = true;
        }
    }
}

int QvxAlsaMixerBackend::channelIds(Kind kind, snd_mixer_selem_channel_id_t* ids, int capacity) const {
    snd_mixer_elem_t* e = m_elem[kind];
    int n = 0;
    if (!e)
        return 0;
    bool capture = IsCapture(kind) || (kind == gainSwitch && (snd_mixer_selem_has_capture_switch(e) ||
                                                              snd_mixer_selem_has_capture_volume(e)));
    for (int c = 0; c <= SND_MIXER_SCHN_LAST && n < capacity; ++c) {
        auto id = static_cast<snd_mixer_selem_channel_id_t>(c);
        if (capture ? snd_mixer_selem_has_capture_channel(e, id)
                    : snd_mixer_selem_has_playback_channel(e, id))
            ids[n++] = id;
    }
    return n;
}

void QvxAlsaMixerBackend::range(Kind kind, long* minimum, long* maximum) const {
    *minimum = 0;
    *maximum = 1;
    snd_mixer_elem_t* e = m_elem[kind];
    if (!e || (IsSwitch(kind) && !(kind == gainSwitch && m_boostIsVolume)))
        return;
    if (kind == gainSwitch)
        return; // a boost volume is still a switch to the mixer interface
    if (IsCapture(kind))
        snd_mixer_selem_get_capture_volume_range(e, minimum, maximum);
    else
        snd_mixer_selem_get_playback_volume_range(e, minimum, maximum);
}

int QvxAlsaMixerBackend::channels(Kind kind) const {
    snd_mixer_selem_channel_id_t ids[SND_MIXER_SCHN_LAST + 1];
    int n = channelIds(kind, ids, SND_MIXER_SCHN_LAST + 1);
    snd_mixer_elem_t* e = m_elem[kind];
    if (!e || n <= 1)
        return 1;
    bool joined = IsSwitch(kind) ? (IsCapture(kind) ? snd_mixer_selem_has_capture_switch_joined(e)
                                                    : snd_mixer_selem_has_playback_switch_joined(e))
                                 : (IsCapture(kind) ? snd_mixer_selem_has_capture_volume_joined(e)
                                                    : snd_mixer_selem_has_playback_volume_joined(e));
    return joined ? 1 : n;
}

bool QvxAlsaMixerBackend::get(Kind kind, int channel, long* value) {
    snd_mixer_elem_t* e = m_elem[kind];
    snd_mixer_selem_channel_id_t ids[SND_MIXER_SCHN_LAST + 1];
    int n = channelIds(kind, ids, SND_MIXER_SCHN_LAST + 1);
    if (!e || n == 0)
        return false;
    snd_mixer_selem_channel_id_t id = ids[channel >= 0 && channel < n ? channel : 0];
    snd_mixer_handle_events(m_mixer);
    bool capture =
        n > 0 && snd_mixer_selem_has_capture_channel(e, id) && (IsCapture(kind) || kind == gainSwitch);
    int sw = 0;
    int rc;
    if (kind == gainSwitch && m_boostIsVolume) {
        long v = 0, lo = 0, hi = 0;
        rc = capture ? snd_mixer_selem_get_capture_volume(e, id, &v)
                     : snd_mixer_selem_get_playback_volume(e, id, &v);
        if (capture)
            snd_mixer_selem_get_capture_volume_range(e, &lo, &hi);
        else
            snd_mixer_selem_get_playback_volume_range(e, &lo, &hi);
        *value = v > lo ? 1 : 0;
    } else if (IsSwitch(kind)) {
        rc = capture ? snd_mixer_selem_get_capture_switch(e, id, &sw)
                     : snd_mixer_selem_get_playback_switch(e, id, &sw);
        *value = sw ? 1 : 0;
    } else {
        rc = capture ? snd_mixer_selem_get_capture_volume(e, id, value)
                     : snd_mixer_selem_get_playback_volume(e, id, value);
    }
    return rc >= 0;
}

bool QvxAlsaMixerBackend::set(Kind kind, int channel, long value) {
    snd_mixer_elem_t* e = m_elem[kind];
    snd_mixer_selem_channel_id_t ids[SND_MIXER_SCHN_LAST + 1];
    int n = channelIds(kind, ids, SND_MIXER_SCHN_LAST + 1);
    if (!e || n == 0)
        return false;
    bool ok = true;
    for (int c = 0; c < n; ++c) {
        if (channel >= 0 && c != channel)
            continue;
        snd_mixer_selem_channel_id_t id = ids[c];
        bool capture = snd_mixer_selem_has_capture_channel(e, id) && (IsCapture(kind) || kind == gainSwitch);
        int rc;
        if (kind == gainSwitch && m_boostIsVolume) {
            long lo = 0, hi = 0;
            if (capture)
                snd_mixer_selem_get_capture_volume_range(e, &lo, &hi);
            else
                snd_mixer_selem_get_playback_volume_range(e, &lo, &hi);
            rc = capture ? snd_mixer_selem_set_capture_volume(e, id, value ? hi : lo)
                         : snd_mixer_selem_set_playback_volume(e, id, value ? hi : lo);
        } else if (IsSwitch(kind)) {
            rc = capture ? snd_mixer_selem_set_capture_switch(e, id, value ? 1 : 0)
                         : snd_mixer_selem_set_playback_switch(e, id, value ? 1 : 0);
        } else {
            rc = capture ? snd_mixer_selem_set_capture_volume(e, id, value)
                         : snd_mixer_selem_set_playback_volume(e, id, value);
        }
        ok = ok && rc >= 0;
    }
    return ok;
}
