#include "settings/vectorscope_settings.h"

#include "platform/framework/archive.h"

IMPLEMENT_SERIAL(CVectorscope_settings, CObject, 1)

void CVectorscope_settings::copyFrom(const CVectorscope_settings& o) {
    rotationAngle = o.rotationAngle;
    decay = o.decay;
    historyDepth = o.historyDepth;
    rotation = o.rotation;
    style = o.style;
    active = o.active;
}

void CVectorscope_settings::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << rotationAngle << decay << historyDepth << rotation << style << active;
        return;
    }
    double angle, d;
    int32_t depth, rot, st, act;
    ar >> angle >> d >> depth >> rot >> st >> act;
    rotationAngle = angle;
    decay = d;
    historyDepth = depth;
    rotation = rot;
    style = st;
    active = act;
}
