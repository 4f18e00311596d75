#include "room/reverb_order_checks.h"

#include "platform/system/message_box.h"

bool CheckFrequencyOrder(double lowest, double highest) {
    if (lowest < highest)
        return true;
    AfxMessageBox("Die untere Frequenz muss kleiner als die obere Frequenz sein", MB_OK);
    return false;
}

bool CheckLevelOrder(double startLevel, double stopLevel) {
    if (startLevel > stopLevel)
        return true;
    AfxMessageBox("Der Start-Pegel muss größer sein als der Stopp-Pegel", MB_OK);
    return false;
}
