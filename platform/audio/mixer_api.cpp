#include "platform/audio/mixer_api.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_devices.h"
#include "platform/audio/mixer_backend.h"

namespace {

typedef QvxMixerBackend::Kind Kind;
constexpr DWORD kNoSource = 0xFFFFFFFF;

struct ControlDef {
    DWORD id;
    Kind kind;
    DWORD type;
    bool inverted; // a mute on a switch that is on while the input is heard
    const char* name;
};

struct LineDef {
    DWORD destination, source, lineId, component, targetType;
    const char* name;
    std::vector<ControlDef> controls;
    DWORD connections = 0;
};

// The same control under the ids some devices give it.
DWORD ResolveAlias(DWORD id) {
    return id == 2 ? 0 : id == 3 || id == 9 ? 1 : id;
}

// The mixer of a device whose controls the layer cannot reach (an ALSA device without a mixer, a sound
// server that is not running): its lines exist, without controls.
class NoControls : public QvxMixerBackend {
public:
    bool has(Kind) const override { return false; }
    void range(Kind, long* minimum, long* maximum) const override {
        *minimum = 0;
        *maximum = 1;
    }
    int channels(Kind) const override { return 1; }
    bool get(Kind, int, long*) override { return false; }
    bool set(Kind, int, long) override { return false; }
};

void Copy(char* dst, size_t size, const std::string& src) {
    std::snprintf(dst, size, "%s", src.c_str());
}

} // namespace

struct HMIXER__ {
    unsigned device = 0;
    std::unique_ptr<QvxMixerBackend> backend;
    std::string productName;
    std::vector<LineDef> lines; // destinations first, then sources
};

namespace {

std::string ProductName(const QvxAudioDevice& d) {
    // "USB\VID_xxxx&PID_xxxx\..." gives " VID_xxxx&PID_xxxx".
    const std::string& p = d.interfacePath;
    if (p.compare(0, 4, "USB\\") == 0 && p.size() >= 21 && p.compare(4, 4, "VID_") == 0 &&
        p.compare(12, 5, "&PID_") == 0)
        return d.name + " " + p.substr(4, 17);
    return d.name;
}

void Build(HMIXER__& m) {
    QvxMixerBackend& b = *m.backend;
    LineDef waveIn{0,
                   kNoSource,
                   0x00000000,
                   MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
                   MIXERLINE_TARGETTYPE_WAVEIN,
                   "Recording Control",
                   {},
                   1};
    LineDef mic{
        0,  0, 0x00010000, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, MIXERLINE_TARGETTYPE_WAVEIN, "Microphone",
        {}, 0};
    if (b.has(QvxMixerBackend::captureSwitch))
        mic.controls.push_back(
            {0, QvxMixerBackend::captureSwitch, MIXERCONTROL_CONTROLTYPE_MUTE, true, "Mute"});
    if (b.has(QvxMixerBackend::captureVolume))
        mic.controls.push_back(
            {1, QvxMixerBackend::captureVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, false, "Volume"});
    if (b.has(QvxMixerBackend::gainSwitch))
        mic.controls.push_back(
            {4, QvxMixerBackend::gainSwitch, MIXERCONTROL_CONTROLTYPE_ONOFF, false, "AGC"});
    if (b.has(QvxMixerBackend::captureVolume))
        waveIn.controls.push_back(
            {9, QvxMixerBackend::captureVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, false, "Recording Volume"});
    m.lines.push_back(waveIn);
    bool speakers = b.has(QvxMixerBackend::playbackVolume) || b.has(QvxMixerBackend::playbackSwitch);
    LineDef spk{
        1,          kNoSource, 0x00000001, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_TARGETTYPE_WAVEOUT,
        "Speakers", {},        0};
    LineDef spkMic{1,
                   0,
                   0x00010001,
                   MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE,
                   MIXERLINE_TARGETTYPE_UNDEFINED,
                   "Microphone",
                   {},
                   0};
    if (speakers) {
        if (b.has(QvxMixerBackend::playbackVolume))
            spk.controls.push_back(
                {5, QvxMixerBackend::playbackVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, false, "Volume"});
        if (b.has(QvxMixerBackend::playbackSwitch))
            spk.controls.push_back(
                {6, QvxMixerBackend::playbackSwitch, MIXERCONTROL_CONTROLTYPE_MUTE, true, "Mute"});
        if (b.has(QvxMixerBackend::micPlaybackVolume))
            spkMic.controls.push_back(
                {7, QvxMixerBackend::micPlaybackVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, false, "Volume"});
        if (b.has(QvxMixerBackend::micPlaybackSwitch))
            spkMic.controls.push_back(
                {8, QvxMixerBackend::micPlaybackSwitch, MIXERCONTROL_CONTROLTYPE_MUTE, true, "Mute"});
        spk.connections = spkMic.controls.empty() ? 0 : 1;
        m.lines.push_back(spk);
    }
    m.lines.push_back(mic);
    if (speakers && spk.connections)
        m.lines.push_back(spkMic);
}

DWORD Destinations(const HMIXER__& m) {
    DWORD n = 0;
    for (const LineDef& l : m.lines)
        n += l.source == kNoSource ? 1 : 0;
    return n;
}

DWORD LineChannels(HMIXER__& m, const LineDef& l) {
    const LineDef* src = &l;
    if (l.source == kNoSource) // a destination has the channels of its first source
        for (const LineDef& s : m.lines)
            if (s.source != kNoSource && s.destination == l.destination) {
                src = &s;
                break;
            }
    int channels = 1;
    for (const ControlDef& c : src->controls)
        channels = std::max(channels, m.backend->channels(c.kind));
    return static_cast<DWORD>(channels);
}

void FillLine(HMIXER__& m, const LineDef& l, MIXERLINE* out) {
    out->dwDestination = l.destination;
    out->dwSource = l.source == kNoSource ? 0 : l.source;
    out->dwLineID = l.lineId;
    out->fdwLine = 1; // active
    out->dwUser = 0;
    out->dwComponentType = l.component;
    out->cChannels = LineChannels(m, l);
    out->cConnections = l.connections;
    out->cControls = static_cast<DWORD>(l.controls.size());
    Copy(out->szShortName, sizeof out->szShortName, l.name);
    Copy(out->szName, sizeof out->szName, l.name);
    out->Target.dwType = l.targetType;
    out->Target.dwDeviceID = m.device;
    out->Target.wMid = 0;
    out->Target.wPid = 0;
    out->Target.vDriverVersion = 0;
    Copy(out->Target.szPname, sizeof out->Target.szPname, m.productName);
}

void FillControl(HMIXER__& m, const ControlDef& c, DWORD askedId, MIXERCONTROL* out) {
    out->dwControlID = askedId;
    out->dwControlType = c.type;
    out->fdwControl = m.backend->channels(c.kind) <= 1 ? MIXERCONTROL_CONTROLF_UNIFORM : 0;
    out->cMultipleItems = 0;
    Copy(out->szShortName, sizeof out->szShortName, c.name);
    Copy(out->szName, sizeof out->szName, c.name);
    long lo = 0, hi = 1;
    if (c.type == MIXERCONTROL_CONTROLTYPE_VOLUME)
        m.backend->range(c.kind, &lo, &hi);
    out->Bounds.lMinimum = static_cast<LONG>(lo);
    out->Bounds.lMaximum = static_cast<LONG>(hi);
}

const ControlDef* FindControl(const HMIXER__& m, DWORD id) {
    for (const LineDef& l : m.lines)
        for (const ControlDef& c : l.controls)
            if (c.id == id)
                return &c;
    id = ResolveAlias(id);
    for (const LineDef& l : m.lines)
        for (const ControlDef& c : l.controls)
            if (c.id == id)
                return &c;
    return nullptr;
}

const LineDef* FindLineById(const HMIXER__& m, DWORD lineId) {
    for (const LineDef& l : m.lines)
        if (l.lineId == lineId)
            return &l;
    return nullptr;
}

} // namespace

UINT mixerGetNumDevs() {
    return static_cast<UINT>(QvxAudioDevices(true).size());
}

MMRESULT mixerOpen(HMIXER* phmx, UINT uMxId, DWORD_PTR, DWORD_PTR, DWORD) {
    if (!phmx)
        return MMSYSERR_INVALPARAM;
    *phmx = nullptr;
    QvxAudioDevice d;
    if (!QvxAudioDeviceAt(true, uMxId, &d))
        return MMSYSERR_BADDEVICEID;
    auto m = std::make_unique<HMIXER__>();
    m->device = uMxId;
    m->backend = QvxMixerBackend::Open(uMxId);
    if (!m->backend)
        m->backend = std::make_unique<NoControls>();
    m->productName = ProductName(d);
    Build(*m);
    *phmx = m.release();
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER hmx) {
    if (!hmx)
        return MMSYSERR_INVALHANDLE;
    delete hmx;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetDevCaps(UINT_PTR uMxId, MIXERCAPS* caps, UINT) {
    if (!caps)
        return MMSYSERR_INVALPARAM;
    HMIXER m = nullptr;
    MMRESULT rc = mixerOpen(&m, static_cast<UINT>(uMxId), 0, 0, MIXER_OBJECTF_MIXER);
    if (rc != MMSYSERR_NOERROR)
        return rc;
    std::memset(caps, 0, sizeof *caps);
    Copy(caps->szPname, sizeof caps->szPname, m->productName);
    caps->cDestinations = Destinations(*m);
    mixerClose(m);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfo(HMIXEROBJ m, MIXERLINE* line, DWORD flags) {
    if (!m)
        return MMSYSERR_INVALHANDLE;
    if (!line)
        return MMSYSERR_INVALPARAM;
    const LineDef* found = nullptr;
    for (const LineDef& l : m->lines) {
        bool match = false;
        switch (flags & 0x0F) {
        case MIXER_GETLINEINFOF_DESTINATION:
            match = l.source == kNoSource && l.destination == line->dwDestination;
            break;
        case MIXER_GETLINEINFOF_SOURCE:
            match =
                l.source != kNoSource && l.destination == line->dwDestination && l.source == line->dwSource;
            break;
        case MIXER_GETLINEINFOF_LINEID:
            match = l.lineId == line->dwLineID;
            break;
        case MIXER_GETLINEINFOF_COMPONENTTYPE:
            match = l.component == line->dwComponentType;
            break;
        default:
            return MMSYSERR_INVALFLAG;
        }
        if (match) {
            found = &l;
            break;
        }
    }
    if (!found)
        return MIXERR_INVALLINE;
    FillLine(*m, *found, line);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineControls(HMIXEROBJ m, MIXERLINECONTROLS* lc, DWORD flags) {
    if (!m)
        return MMSYSERR_INVALHANDLE;
    if (!lc || !lc->pamxctrl || lc->cControls < 1)
        return MMSYSERR_INVALPARAM;
    switch (flags & 0x0F) {
    case MIXER_GETLINECONTROLSF_ALL: {
        const LineDef* l = FindLineById(*m, lc->dwLineID);
        if (!l)
            return MIXERR_INVALLINE;
        DWORD n = std::min<DWORD>(lc->cControls, static_cast<DWORD>(l->controls.size()));
        for (DWORD i = 0; i < n; ++i)
            FillControl(*m, l->controls[i], l->controls[i].id, &lc->pamxctrl[i]);
        lc->cControls = n;
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYID: {
        const ControlDef* c = FindControl(*m, lc->dwControlID);
        if (!c)
            return MIXERR_INVALCONTROL;
        for (const LineDef& l : m->lines)
            for (const ControlDef& k : l.controls)
                if (&k == c)
                    lc->dwLineID = l.lineId;
        FillControl(*m, *c, lc->dwControlID, &lc->pamxctrl[0]);
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYTYPE: {
        const LineDef* l = FindLineById(*m, lc->dwLineID);
        if (!l)
            return MIXERR_INVALLINE;
        for (const ControlDef& c : l->controls)
            if (c.type == lc->dwControlType) {
                FillControl(*m, c, c.id, &lc->pamxctrl[0]);
                return MMSYSERR_NOERROR;
            }
        return MIXERR_INVALCONTROL;
    }
    default:
        return MMSYSERR_INVALFLAG;
    }
}

MMRESULT mixerGetControlDetails(HMIXEROBJ m, MIXERCONTROLDETAILS* cd, DWORD) {
    if (!m)
        return MMSYSERR_INVALHANDLE;
    if (!cd || !cd->paDetails || cd->cChannels < 1)
        return MMSYSERR_INVALPARAM;
    const ControlDef* c = FindControl(*m, cd->dwControlID);
    if (!c)
        return MIXERR_INVALCONTROL;
    LONG* values = static_cast<LONG*>(cd->paDetails);
    for (DWORD ch = 0; ch < cd->cChannels; ++ch) {
        long v = 0;
        int channels = m->backend->channels(c->kind);
        if (!m->backend->get(c->kind, static_cast<int>(std::min<DWORD>(ch, static_cast<DWORD>(channels - 1))),
                             &v))
            return MMSYSERR_ERROR;
        values[ch] = static_cast<LONG>(c->inverted ? (v ? 0 : 1) : v);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ m, MIXERCONTROLDETAILS* cd, DWORD) {
    if (!m)
        return MMSYSERR_INVALHANDLE;
    if (!cd || !cd->paDetails || cd->cChannels < 1)
        return MMSYSERR_INVALPARAM;
    const ControlDef* c = FindControl(*m, cd->dwControlID);
    if (!c)
        return MIXERR_INVALCONTROL;
    const LONG* values = static_cast<const LONG*>(cd->paDetails);
    long lo = 0, hi = 1;
    if (c->type == MIXERCONTROL_CONTROLTYPE_VOLUME)
        m->backend->range(c->kind, &lo, &hi);
    auto value = [&](LONG v) -> long {
        if (c->type != MIXERCONTROL_CONTROLTYPE_VOLUME)
            return c->inverted ? (v ? 0 : 1) : (v ? 1 : 0);
        return std::clamp<long>(v, lo, hi);
    };
    int channels = m->backend->channels(c->kind);
    bool ok = true;
    if (cd->cChannels == 1 || channels <= 1) {
        ok = m->backend->set(c->kind, -1, value(values[0]));
    } else {
        for (DWORD ch = 0; ch < cd->cChannels && ch < static_cast<DWORD>(channels); ++ch)
            ok = m->backend->set(c->kind, static_cast<int>(ch), value(values[ch])) && ok;
    }
    return ok ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}
