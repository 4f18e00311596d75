#include "app/din15905_protocol_dialogs.h"

#include "logging/din15905_event_dlg.h"
#include "logging/din15905_measurement_dlg.h"
#include "platform/system/message_box.h"

void InstallDIN15905ProtocolDialogs(std::function<int(CDIN15905_protocol&)>& eventDialog,
                                    std::function<int(CDIN15905_protocol&)>& measurementDialog) {
    eventDialog = [](CDIN15905_protocol& protocol) {
        CDIN15905EventDlg dlg;
        dlg.m_protocol = protocol;
        const int answer = static_cast<int>(dlg.DoModal());
        protocol = dlg.m_protocol;
        return answer;
    };
    measurementDialog = [](CDIN15905_protocol& protocol) {
        CDIN15905MeasurementDlg dlg;
        dlg.m_protocol = protocol;
        const int answer = static_cast<int>(dlg.DoModal());
        if (answer == IDOK)
            protocol = dlg.m_protocol;
        return answer;
    };
}
