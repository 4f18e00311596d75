/*
 * Holds the numbers that tie the templates to the dialog code: a template creates a control under
 * an id, and the data exchange, the command handling and the text updates find it again by the
 * same id.
 */
#pragma once
// The templates and control ids of the two-device station's control window and its debug dialog.
#include "platform/base/win_types.h"

constexpr UINT IDD_HARVEL_DSP_CONTROL = 31678;
constexpr UINT IDD_HARVEL_DEBUG = 1549;

// The values are in no numerical order, so look through the whole list before adding one. An id
// must be unique within its dialog and fit in 16 bits, since WM_COMMAND carries it in the low
// word.
constexpr int IDC_HV_ORDER = 1795;
constexpr int IDC_HV_LEVEL_THRESHOLD = 1783;
constexpr int IDC_HV_PERC_THRESHOLD = 1806;
constexpr int IDC_HV_SETUP_TIME = 1786;
constexpr int IDC_HV_HOLD_TIME = 1784;
constexpr int IDC_HV_MEAS_TIME1 = 1785;
constexpr int IDC_HV_PAUSE = 1807;
constexpr int IDC_HV_MEAS_TIME2 = 1808;
constexpr int IDC_HV_IMMER_GUT = 1817;
constexpr int IDC_HV_IMMER_SCHLECHT = 1818;
constexpr int IDC_HV_INVERTIERT = 1809;
constexpr int IDC_HV_AUSGANG_DIREKT = 1803;
constexpr int IDC_HV_KEIN_AUSGANG = 1802;
constexpr int IDC_HV_OHNE_CSV = 1801;
constexpr int IDC_HV_OHNE_NI = 1791;
constexpr int IDC_HV_MESSUNG_PORT = 1006;
constexpr int IDC_HV_MESSUNG_LINE = 1674;
constexpr int IDC_HV_RESULTAT_PORT = 1007;
constexpr int IDC_HV_RESULTAT_LINE = 1675;
constexpr int IDC_HV_START_PORT = 1008;
constexpr int IDC_HV_START_LINE = 1676;
constexpr int IDC_HV_COUNTS = 1782;
constexpr int IDC_HV_VALUE = 1787;
constexpr int IDC_HV_TIMEOUTS = 1800;
constexpr int IDC_HV_STATUS = 1804;
constexpr int IDC_HV_TRIGGER = 1798;
constexpr int IDC_HV_ROOT_PATH = 1797;
constexpr int IDC_HV_LAMP_MESSUNG = 1788;
constexpr int IDC_HV_LAMP_RESULTAT = 1789;
constexpr int IDC_HV_LAMP_START = 1792;
constexpr int IDC_HV_START = 1793;
constexpr int IDC_HV_STOPP = 1794;
constexpr int IDC_HV_AN = 1780;
constexpr int IDC_HV_AUS = 1781;
constexpr int IDC_HV_APPLY = 1790;
constexpr int IDC_HV_PFAD = 1796;
constexpr int IDC_HV_DEBUG = 1805;
constexpr int IDC_HV_RESET = 1828;

constexpr int IDC_HVD_FILE = 1825;
constexpr int IDC_HVD_BROWSE = 1826;
constexpr int IDC_HVD_ENABLE = 1827;
constexpr int IDC_HVD_LOGGER = 1829;

// Must run before either dialog is created; calling it again does nothing.
void RegisterHarvelTemplates();
