// CSndView: the "Channel configuration" command, which edits the view's channel records in the channel
// matrix and hands the engine its part of them.
#include "audio/channel_matrix_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

void CSndView::OnChannelConfiguration() {
    CSoundIn* engine = GetSoundIn();
    if (!m_pSettings || !engine)
        return;
    CChannelMatrixDlg dlg(this);
    dlg.m_pView = this;
    for (int i = 0; i < Cchannel_settings_array::kChannels; ++i) {
        dlg.m_Channels.get(i).copyFrom(m_pSettings->channels.get(i));
        dlg.m_Channels.get(i).scaleDb = engine->m_ChannelSettings.get(i).scaleDb;
    }
    for (int c = 0; c < GetCurveCount(); ++c)
        dlg.m_CurveNames.Add(GetCurveName(c));
    if (dlg.DoModal() != IDOK)
        return;
    for (int i = 0; i < Cchannel_settings_array::kChannels; ++i) {
        const Cchannel_settings& from = dlg.m_Channels.get(i);
        m_pSettings->channels.get(i).copyFrom(from);
        Cchannel_settings& to = engine->m_ChannelSettings.get(i);
        to.scaleDb = from.scaleDb;
        to.preScale = from.preScale;
        to.inputChannel = from.inputChannel;
        to.dspOperation = from.dspOperation;
        if (m_pPlot) {
            CLineStyle style;
            m_pPlot->GetCurveStyle(i + 64, style);
            style.m_color = from.lineStyle.m_color;
            style.m_colorIndex = from.lineStyle.m_colorIndex;
            m_pPlot->SetCurveStyle(i + 64, style);
        }
    }
    // The engine's default styles of channels 1 and 2 follow the channels' new lines.
    engine->m_LineStyle[0] = m_pSettings->channels.get(0).lineStyle;
    engine->m_LineStyle[1] = m_pSettings->channels.get(1).lineStyle;
    ++m_nSettingsChangeCounter;
    SndViewUpdate();
    engine->m_bSettingsChanged = 1;
}
