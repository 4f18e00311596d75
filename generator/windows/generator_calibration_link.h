#pragma once
// CGeneratorCalibrationLink: the electrical calibration dialog of the measurement dialogs, as the
// generator level dialog runs it for one output channel. Installed by the program; without it the
// level dialog's CAL buttons are disabled.
class CWnd;

class CGeneratorCalibrationLink {
public:
    virtual ~CGeneratorCalibrationLink() = default;
    // Runs the dialog for the output channel with the given values; true on OK, with the factor, the
    // calibrated flag and the reference it returns.
    virtual bool RunElectricalCalibration(CWnd* parent, int channel, int& calibrated, double& target,
                                          double& factor, double& reference) = 0;
};

CGeneratorCalibrationLink* GetGeneratorCalibrationLink();
// Installs the link (null: none); returns the one before.
CGeneratorCalibrationLink* SetGeneratorCalibrationLink(CGeneratorCalibrationLink* link);
