/*
 * Opens the modal dialogs for a view's channel processing and moves settings between the caller's
 * value structs and dialog members. Four of the methods load the dialog, run it and write back
 * after IDOK; EditRiaa leaves that exchange to the dialog class. The bool result tells the caller
 * whether the edit was accepted. No state is kept between calls.
 */
#include "app/app_dsp_dialogs.h"

#include "dialogs/channel_merge_dlg.h"
#include "dialogs/delay_dlg.h"
#include "dialogs/hum_filter_dlg.h"
#include "dialogs/riaa_filter_dlg.h"
#include "dialogs/third_octave_filterbank_dlg.h"
#include "engine/engine_instance.h"
#include "platform/system/message_box.h"
#include "view/snd_view.h"

bool CAppDspDialogs::EditDelay(CSndView& view, DspDelayValues& values) {
    CDelayDlg dlg(&view);
    // The struct counts channels from 0 and the dialog from 1: channel 0 is shown as 1, and the
    // subtraction after IDOK turns it back into 0.
    dlg.m_nChannel = values.channel + 1;
    dlg.m_nDelay = values.delaySamples;
    dlg.m_bEnabled = values.enabled;
    if (dlg.DoModal() != IDOK)
        return false;
    values.channel = dlg.m_nChannel - 1;
    values.delaySamples = dlg.m_nDelay;
    values.enabled = dlg.m_bEnabled;
    return true;
}

bool CAppDspDialogs::EditHumFilter(CSndView& view, DspHumValues& values) {
    CHumFilterDlg dlg(&view);
    dlg.m_bEnabled = values.enabled;
    dlg.m_dBaseHz = values.baseFrequency;
    dlg.m_dMaximumHz = values.maximumFrequency;
    if (dlg.DoModal() != IDOK)
        return false;
    values.enabled = dlg.m_bEnabled;
    values.baseFrequency = dlg.m_dBaseHz;
    values.maximumFrequency = dlg.m_dMaximumHz;
    return true;
}

bool CAppDspDialogs::EditChannelMerge(CSndView& view, DspChannelMergeValues& values) {
    CChannelMergeDlg dlg(&view);
    dlg.m_bActive = values.active;
    dlg.m_dHiSenseThreshold = values.hiSenseThreshold_dBFS;
    dlg.m_dChannelOffset = values.channelOffset_dB;
    dlg.m_nBlockLength = values.blockLength;
    dlg.m_nAlgorithm = values.algorithm;
    // Nothing has been written to values yet, so a cancelled dialog leaves the caller's settings
    // as they were.
    if (dlg.DoModal() != IDOK)
        return false;
    values.active = dlg.m_bActive;
    values.hiSenseThreshold_dBFS = dlg.m_dHiSenseThreshold;
    values.channelOffset_dB = dlg.m_dChannelOffset;
    values.blockLength = dlg.m_nBlockLength;
    values.algorithm = dlg.m_nAlgorithm;
    return true;
}

bool CAppDspDialogs::EditRiaa(CSndView& view, DspRiaaValues& values) {
    return CRIAAFilterDlg::Edit(&view, values.enabled, values.inverse);
}

bool CAppDspDialogs::EditBandFilter(CSndView& view, DspBandFilterValues& values) {
    CThirdOctaveFilterbankDlg dlg(GetSoundIn(), &view);
    // The kind only goes in: it is not copied back after IDOK.
    dlg.m_nKind = values.kind;
    dlg.m_nBand = values.band;
    dlg.m_bEnabled = values.enabled;
    dlg.m_bStopBand = values.stopBand;
    if (dlg.DoModal() != IDOK)
        return false;
    // A list without a selection keeps the band.
    if (dlg.m_nBand >= 0)
        values.band = dlg.m_nBand;
    // Both flags are taken even when no band was selected: with band 7 stored and -1 from the
    // dialog, the band stays 7 but the flags still change.
    values.enabled = dlg.m_bEnabled;
    values.stopBand = dlg.m_bStopBand;
    return true;
}
