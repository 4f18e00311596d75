#pragma once
// The item drawing shared by the owner-drawn colour and line combo boxes: background and selection,
// focus, the item text with one tab stop, and a sample left of the text drawn by the box.
#include <functional>

#include "platform/framework/combo_box.h"
#include "platform/graphics/dc.h"

// sample(dc, sampleRect, itemData, disabled) draws the box's own picture of the item.
void DrawComboItem(CComboBox* box, LPDRAWITEMSTRUCT lpDIS,
                   const std::function<void(CDC*, const CRect&, DWORD_PTR, bool)>& sample);
