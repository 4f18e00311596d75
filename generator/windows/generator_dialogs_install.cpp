#include "generator/windows/generator_dialogs_install.h"

#include "audio/vst_host.h"
#include "dialogs/channel_reading.h"
#include "dialogs/channel_reading_source.h"
#include "dialogs/electrical_calibration_dlg.h"
#include "dialogs/filter_designer_dlg.h"
#include "dialogs/riaa_filter_dlg.h"
#include "dsp/iir_filter_settings.h"
#include "generator/windows/generator_calibration_link.h"
#include "generator/windows/generator_level_dlg.h"
#include "generator/windows/sig_gen_dialogs_link.h"
#include "platform/system/message_box.h"

namespace {

// The level dialog's generator matrix, whose output channel the calibration reads.
class CMatrixReadings : public CChannelReadingSource {
public:
    explicit CMatrixReadings(CGeneratorMatrix* matrix) : m_pMatrix(matrix) {}
    bool GetChannelReading(int, double*, double*, double*) override { return false; }
    Cchannel_settings_array* GetReadingChannels() override { return nullptr; }
    CGeneratorMatrix* GetReadingGeneratorMatrix() override { return m_pMatrix; }
    void RefreshGeneratorControls() override {}

private:
    CGeneratorMatrix* m_pMatrix;
};

class CGeneratorDialogs : public CSigGenDialogsLink, public CGeneratorCalibrationLink {
public:
    bool RunFilterDesigner(CWnd* parent, CIIRfilterSettings& filter, double sampleRate) override {
        CFilterDesignerDlg dlg(parent);
        dlg.m_nEnabled = filter.m_enable;
        dlg.m_dHighCut = filter.m_frequencyHigh;
        dlg.m_dLowCut = filter.m_frequencyLow;
        dlg.m_nOrder = filter.m_order;
        dlg.m_nStopBand = filter.m_stopband;
        dlg.m_nType = filter.m_prototype;
        dlg.m_nCascade = filter.m_cascade;
        dlg.m_dRipple = filter.m_passbandRipple;
        dlg.m_dSampleRate = sampleRate;
        if (dlg.DoModal() != IDOK)
            return false;
        filter.m_enable = dlg.m_nEnabled;
        filter.m_frequencyHigh = dlg.m_dHighCut;
        filter.m_frequencyLow = dlg.m_dLowCut;
        filter.m_order = dlg.m_nOrder;
        filter.m_stopband = dlg.m_nStopBand;
        filter.m_prototype = dlg.m_nType;
        filter.m_cascade = dlg.m_nCascade;
        filter.m_passbandRipple = dlg.m_dRipple;
        return true;
    }
    bool RunRIAAFilter(CWnd* parent, int& enable, int& inverse) override {
        return CRIAAFilterDlg::Edit(parent, enable, inverse);
    }
    void OpenVSTHost(CWnd* parent, CVSTHost& host) override {
        (void)parent;
        host.DoModal();
    }
    bool RunElectricalCalibration(CWnd* parent, int channel, int& calibrated, double& target, double& factor,
                                  double& reference) override {
        (void)target;
        auto* level = dynamic_cast<CGeneratorLevelDlg*>(parent);
        CMatrixReadings readings(level ? level->m_pMatrix : nullptr);
        CElectricalCalibrationDlg dlg(parent);
        dlg.m_pView = &readings;
        dlg.m_Reading.source = CChannelReading::SOURCE_OUTPUT;
        dlg.m_Reading.channel = channel;
        dlg.m_Reading.factor = factor;
        dlg.m_Reading.calibrated = calibrated;
        if (reference > 0.0)
            dlg.m_dVoltage = reference;
        if (dlg.DoModal() != IDOK)
            return false;
        factor = dlg.m_Reading.factor;
        calibrated = dlg.m_Reading.calibrated;
        reference = dlg.m_dVoltage;
        return true;
    }
};

CGeneratorDialogs& Dialogs() {
    static CGeneratorDialogs dialogs;
    return dialogs;
}

} // namespace

void InstallGeneratorDialogs() {
    SetSigGenDialogsLink(&Dialogs());
    SetGeneratorCalibrationLink(&Dialogs());
}

void RemoveGeneratorDialogs() {
    if (GetSigGenDialogsLink() == &Dialogs())
        SetSigGenDialogsLink(nullptr);
    if (GetGeneratorCalibrationLink() == &Dialogs())
        SetGeneratorCalibrationLink(nullptr);
}
