#include "common/window_layout.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"

void CWindowLayout::Reset() {
    left = -1;
    top = -1;
    widths = 0;
    height = 0;
    visible = 1;
}

void CWindowLayout::Save(CString iniFile, CString section) const {
    CIniWriter writer(iniFile);
    writer.WriteInt(section.GetString(), "left", left);
    writer.WriteInt(section.GetString(), "top", top);
    writer.WriteInt(section.GetString(), "widths", widths);
    writer.WriteInt(section.GetString(), "height", height);
    writer.WriteInt(section.GetString(), "visible", visible);
}

void CWindowLayout::Load(CString iniFile, CString section) {
    CIniReader reader(iniFile);
    left = reader.ReadInt(section.GetString(), "left", left);
    top = reader.ReadInt(section.GetString(), "top", top);
    widths = reader.ReadInt(section.GetString(), "widths", widths);
    height = reader.ReadInt(section.GetString(), "height", height);
    visible = reader.ReadInt(section.GetString(), "visible", visible);
}
