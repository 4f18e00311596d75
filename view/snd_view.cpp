/*
 * Sets up a measurement view, routes its commands and messages, and takes it down in order. The
 * constructor makes the parts that need neither window nor document. OnInitialUpdate then takes
 * one of the document's 256 settings slots, and the owned windows, axes and parameter views are
 * built on that slot's index and record. OnDestroy ends the workers while the window can still
 * answer. The destructor repeats those stops, then frees windows, plots and slot. Views share the
 * engine's display switch through SuspendUpdates and ResumeUpdates, and the wave-file commands are
 * handed on to a neighbour object together with the view's analyser.
 */
#include "view/snd_view.h"
#include "room_projects/jobs/reverb_statistics_job.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/object_valid.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/archive.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/main_window.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/windows_version.h"
#include "plot/plot_engine.h"
#include "psychoacoustics/tonality_din45681.h"
#include "room/reverb_results.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/answer_sent_messages.h"
#include "view/measurement_views.h"
#include "view/snd_doc.h"
#include "view/view_app_neighbour.h"
#include "view/view_file_evaluation_neighbour.h"
#include "view/view_plot_engine.h"

// The framework creates the view through its runtime class and the default constructor, so
// construction knows neither a document nor a window. Whatever depends on one of them has to wait
// for OnInitialUpdate.
IMPLEMENT_DYNCREATE(CSndView, CView)

std::atomic<CSndView*> CSndView::s_pCurrentView{nullptr};
// Pointer and window handle are two separate atomics, so a reader can take either without a lock,
// but the two together are not one atomic pair. OnInitialUpdate sets both, and the destructor
// clears both if the pointer still names the dying view.
std::atomic<HWND> CSndView::s_hCurrentViewWindow{nullptr};

// The map is searched from top to bottom and the first matching entry wins, so an entry for one id
// must stand above a range that contains it. A range entry passes the command id to its handler.
// That is why there are ranges with equal ends, such as 33124 to 33124: OnRangeEvaluationCommand
// serves a dozen scattered ids and tells them apart by the id it receives. A plain ON_COMMAND
// handler gets no id, so turning such a range into one would not fit the handler.
BEGIN_MESSAGE_MAP(CSndView, CView)
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_PAINT()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_COMMAND(32774, OnCopyAsBitmap)
ON_COMMAND(57634, OnCopyAsBitmap)
ON_COMMAND(57607, OnFilePrint)
ON_COMMAND(33029, OnCmdStart)
ON_COMMAND(33030, OnCmdStop)
ON_COMMAND(33031, OnCmdResetSoundCard)
ON_COMMAND(33045, OnCmdClearMeasurement)
ON_COMMAND(CSndView::kCmdStationServer, OnStationServer)
ON_COMMAND(CSndView::kCmdStationInfo, OnStationInfoRequest)
ON_COMMAND(33090, OnCmdResetAllViews)
ON_COMMAND(33044, OnCmdYAutoscale)
ON_COMMAND(33033, OnModeFFT)
ON_COMMAND(33034, OnModeMLS)
ON_COMMAND(33035, OnModeScope)
ON_COMMAND(33036, OnModeBars)
ON_COMMAND(33037, OnModeImpedance)
ON_COMMAND(33038, OnModeSpectrogram)
ON_COMMAND(33039, OnModeHarmonics)
ON_COMMAND(33042, OnModeIntermodulation)
ON_COMMAND(33099, OnIntermodulationSettings)
ON_COMMAND(32783, OnDisplayProperties)
ON_COMMAND(33040, OnPeakValue)
ON_COMMAND(33041, OnLongTermAverage)
ON_COMMAND(33043, OnTwoChannel)
ON_COMMAND(33046, OnLinLogX)
ON_COMMAND(33083, OnVibrationRange)
ON_UPDATE_COMMAND_UI(33029, OnUpdateStart)
ON_UPDATE_COMMAND_UI(33030, OnUpdateStop)
ON_UPDATE_COMMAND_UI(33033, OnUpdateModeFFT)
ON_UPDATE_COMMAND_UI(33034, OnUpdateModeMLS)
ON_UPDATE_COMMAND_UI(33035, OnUpdateModeScope)
ON_UPDATE_COMMAND_UI(33036, OnUpdateModeBars)
ON_UPDATE_COMMAND_UI(33037, OnUpdateModeImpedance)
ON_UPDATE_COMMAND_UI(33038, OnUpdateModeSpectrogram)
ON_UPDATE_COMMAND_UI(33039, OnUpdateHarmonics)
ON_UPDATE_COMMAND_UI(33042, OnUpdateIntermodulation)
ON_UPDATE_COMMAND_UI(33099, OnUpdateIntermodulationSettings)
ON_UPDATE_COMMAND_UI(33040, OnUpdatePeakValue)
ON_UPDATE_COMMAND_UI(33041, OnUpdateLongTermAverage)
ON_UPDATE_COMMAND_UI(33046, OnUpdateLinLogX)
// Level measurement: band analyser and loudness, long-term logging, level monitor.
ON_COMMAND(32798, OnOctaveRTA)
ON_COMMAND(32801, OnThirdOctaveRTA)
ON_COMMAND(32926, OnNthOctaveRTA)
ON_COMMAND_RANGE(33065, 33069, OnTimeWeighting)
ON_COMMAND_RANGE(33092, 33092, OnTimeWeighting)
ON_COMMAND(32833, OnLoudness)
ON_COMMAND(32889, OnSpecificLoudness)
ON_UPDATE_COMMAND_UI(32798, OnUpdateOctaveRTA)
ON_UPDATE_COMMAND_UI(32801, OnUpdateThirdOctaveRTA)
ON_UPDATE_COMMAND_UI(32926, OnUpdateNthOctaveRTA)
ON_UPDATE_COMMAND_UI_RANGE(33065, 33069, OnUpdateTimeWeighting)
ON_UPDATE_COMMAND_UI_RANGE(33092, 33092, OnUpdateTimeWeighting)
ON_UPDATE_COMMAND_UI(32833, OnUpdateLoudness)
ON_COMMAND(32870, OnLevelMonitor)
ON_COMMAND(33087, OnConfigureLevelMeasurement)
ON_COMMAND(33171, OnApplyLevelMonitorFile)
ON_UPDATE_COMMAND_UI(32870, OnUpdateLevelMonitor)
ON_COMMAND(33075, OnStartSPL)
ON_COMMAND(33163, OnStartSPLNoForward)
ON_COMMAND(33076, OnStopSPL)
ON_COMMAND(33162, OnStopSPLNoForward)
ON_COMMAND(33180, OnDelayedStart)
ON_UPDATE_COMMAND_UI(33075, OnUpdateStartSPL)
ON_UPDATE_COMMAND_UI(33076, OnUpdateStopSPL)
ON_COMMAND(33073, OnSaveSPL)
ON_COMMAND(33074, OnLoadSPLMeasurement)
ON_COMMAND(33134, OnLoadSPLFile)
ON_COMMAND(33121, OnLoadSPLIntoWindow)
ON_COMMAND(33077, OnViewSPLResults)
ON_UPDATE_COMMAND_UI(33073, OnUpdateSaveSPL)
ON_UPDATE_COMMAND_UI(33077, OnUpdateViewSPLResults)
ON_COMMAND(33169, OnRTATextLogger)
ON_COMMAND(33129, OnShowSensitivity)
// Calibrations and telephone loudness ratings.
ON_COMMAND(32925, OnQuickCalibration)
ON_COMMAND(32998, OnCalibrateLevels)
ON_COMMAND_RANGE(33182, 33194, OnLoudnessCommand)
ON_UPDATE_COMMAND_UI_RANGE(33182, 33194, OnUpdateLoudnessCommand)
ON_COMMAND(33130, OnEnterSensitivity)
ON_COMMAND(33132, OnSaveCalibration)
ON_COMMAND(33179, OnShowUSBMicInfo)
ON_COMMAND(33172, OnResetUSBMicSerial)
ON_COMMAND(33131, OnCalibrateAllRanges)
ON_COMMAND(33225, OnMeasureAllRanges)
ON_COMMAND(33133, OnMeasureMixer)
ON_COMMAND(33214, OnExportLevelMeasurement)
ON_COMMAND(33215, OnExportReverbMeasurement)
ON_MESSAGE(WM_VIEW_REMOTE_CMD, OnRemoteCMD)
ON_MESSAGE(WM_VIEW_COMPLETION, OnRCCounter)
ON_MESSAGE(WM_VIEW_SHOW_OWNED, OnShowOwnedWindow)
ON_COMMAND(33112, OnAnalyzeWaveFile)
ON_COMMAND(33113, OnAnalyzeWaveFolder)
ON_COMMAND(33114, OnAudioFileReportSettings)
ON_COMMAND(33297, OnImportWaveFile)
ON_UPDATE_COMMAND_UI(33112, OnUpdateFileEvaluation)
ON_UPDATE_COMMAND_UI(33113, OnUpdateFileEvaluation)
ON_UPDATE_COMMAND_UI(33114, OnUpdateFileEvaluation)
ON_UPDATE_COMMAND_UI(33297, OnUpdateFileEvaluation)
ON_UPDATE_COMMAND_UI(33116, OnUpdateSetMarkerFile)
ON_MESSAGE(WM_VIEW_WAVE_ANALYZER_DONE, OnWaveAnalyzerDone)
ON_MESSAGE(WM_VIEW_MESSAGE_41D, OnMessage41D)
// The time range of the level-time view and its evaluations
ON_COMMAND(33280, OnSelectAll)
ON_UPDATE_COMMAND_UI(33280, OnUpdateSelectAll)
ON_COMMAND(33302, OnSetRangeLength)
ON_COMMAND(33303, OnSetRangeToPeak)
ON_COMMAND(33135, OnShowTime)
ON_COMMAND_RANGE(33124, 33124, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33157, 33157, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33158, 33158, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33170, 33170, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33174, 33174, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33207, 33207, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33206, 33206, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33208, 33208, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33209, 33209, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33276, 33276, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33299, 33299, OnRangeEvaluationCommand)
ON_COMMAND_RANGE(33336, 33336, OnRangeEvaluationCommand)
ON_COMMAND(33127, OnPlayRangeNormalized)
ON_COMMAND(33125, OnPlayMarker)
ON_COMMAND(33275, OnFFTSetup)
ON_COMMAND(33329, OnSpectrogramSetup)
ON_COMMAND(33210, OnRangeZoom)
ON_COMMAND(33300, OnImpulsivenessRange)
ON_COMMAND(33213, OnStationaryLoudness)
ON_UPDATE_COMMAND_UI(33303, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33135, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33124, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33157, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33158, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33170, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33174, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33207, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33206, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33208, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33209, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33276, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33336, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33299, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33127, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33125, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33275, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33329, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33210, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33300, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(33213, OnUpdateRangeCommand)
ON_MESSAGE(CSndView::kMsgAudioOutClosed, OnNotifyAudioOut_close)
// Exports, low-frequency reports and time markers of the level-time view
ON_COMMAND(33279, OnExportRangeFloat)
ON_COMMAND(33301, OnExportRangeSpectraAllChannels)
ON_COMMAND(33216, OnExportRangeMeasurement)
ON_COMMAND(33331, OnReportDIN45680_2020)
ON_COMMAND(33334, OnReportDIN45680_1997)
ON_COMMAND(33123, OnAddExcludeMarker)
ON_COMMAND(33142, OnAddIncludeMarker)
ON_COMMAND(33122, OnAddGainMarker)
ON_COMMAND(33126, OnRenameMarker)
ON_COMMAND(33141, OnSetMarkerTime)
ON_COMMAND(33143, OnMarkerOverview)
ON_COMMAND(33281, OnLoudnessVersusRPM)
ON_COMMAND(33277, OnSweepOfWaveFile)
ON_COMMAND(33278, OnSweepDetectorConfig)
ON_UPDATE_COMMAND_UI_RANGE(33277, 33278, OnUpdateLevelTimeCommand)
ON_UPDATE_COMMAND_UI_RANGE(33281, 33281, OnUpdateLevelTimeCommand)
ON_UPDATE_COMMAND_UI_RANGE(33279, 33279, OnUpdateLevelTimeCommand)
ON_UPDATE_COMMAND_UI_RANGE(33301, 33301, OnUpdateLevelTimeCommand)
ON_UPDATE_COMMAND_UI_RANGE(33216, 33216, OnUpdateLevelTimeCommand)
ON_UPDATE_COMMAND_UI_RANGE(33331, 33331, OnUpdateLevelTimeCommand)
ON_UPDATE_COMMAND_UI_RANGE(33334, 33334, OnUpdateLevelTimeCommand)
ON_UPDATE_COMMAND_UI_RANGE(33122, 33123, OnUpdateLevelTimeCommand)
ON_UPDATE_COMMAND_UI_RANGE(33126, 33126, OnUpdateLevelTimeCommand)
ON_UPDATE_COMMAND_UI_RANGE(33141, 33143, OnUpdateLevelTimeCommand)
ON_COMMAND(33358, OnRangeLevelCurve)
ON_COMMAND(33356, OnRangeHistogram)
ON_COMMAND(33357, OnRangeHistogramCumulated)
ON_UPDATE_COMMAND_UI_RANGE(33356, 33358, OnUpdateLevelTimeCommand)
ON_MESSAGE(CSndView::kMsgMarkerDragEnd, OnNotifyGDIO_drag_end)
ON_MESSAGE(CSndView::kMsgMarkerDblClick, OnNotifyGDIO_dbl_click)
ON_MESSAGE(CSndView::kMsgMarkerAllow, OnNotifyGDIO_allow)
ON_MESSAGE(CSndView::kMsgMarkerDblClick2, OnNotifyGDIO_dbl_click2)
// DSP filters and microphone corrections
ON_COMMAND_RANGE(32797, 32797, OnDspToggle)
ON_UPDATE_COMMAND_UI_RANGE(32797, 32797, OnUpdateDspToggle)
ON_COMMAND_RANGE(32874, 32874, OnDspToggle)
ON_UPDATE_COMMAND_UI_RANGE(32874, 32874, OnUpdateDspToggle)
ON_COMMAND_RANGE(33091, 33091, OnDspToggle)
ON_UPDATE_COMMAND_UI_RANGE(33091, 33091, OnUpdateDspToggle)
ON_COMMAND_RANGE(33250, 33250, OnDspToggle)
ON_UPDATE_COMMAND_UI_RANGE(33250, 33250, OnUpdateDspToggle)
ON_COMMAND_RANGE(33254, 33254, OnDspToggle)
ON_UPDATE_COMMAND_UI_RANGE(33254, 33254, OnUpdateDspToggle)
ON_COMMAND_RANGE(33255, 33261, OnMicCapsulePreset)
ON_COMMAND_RANGE(33289, 33295, OnMicCapsulePreset)
ON_UPDATE_COMMAND_UI_RANGE(33255, 33261, OnUpdateMicCapsulePreset)
ON_UPDATE_COMMAND_UI_RANGE(33289, 33295, OnUpdateMicCapsulePreset)
ON_COMMAND_RANGE(32906, 32915, OnEditEngineFreeFilter)
ON_COMMAND_RANGE(33262, 33271, OnEditEngineEqualizer)
ON_COMMAND_RANGE(33315, 33324, OnEditPostFreeFilter)
ON_COMMAND_RANGE(33304, 33313, OnEditPostEqualizer)
ON_UPDATE_COMMAND_UI_RANGE(32906, 32915, OnUpdateFilterCheck)
ON_UPDATE_COMMAND_UI_RANGE(33262, 33271, OnUpdateFilterCheck)
ON_UPDATE_COMMAND_UI_RANGE(33315, 33324, OnUpdateFilterCheck)
ON_UPDATE_COMMAND_UI_RANGE(33304, 33313, OnUpdateFilterCheck)
ON_COMMAND_RANGE(33326, 33326, OnDspResponse)
ON_COMMAND_RANGE(33272, 33272, OnDspResponse)
ON_COMMAND_RANGE(33325, 33325, OnDspResponse)
ON_COMMAND_RANGE(33314, 33314, OnDspResponse)
ON_COMMAND_RANGE(33330, 33330, OnDspResponse)
ON_COMMAND_RANGE(32999, 32999, OnDspDialog)
ON_UPDATE_COMMAND_UI_RANGE(32999, 32999, OnUpdateDspDialog)
ON_COMMAND_RANGE(32965, 32965, OnDspDialog)
ON_UPDATE_COMMAND_UI_RANGE(32965, 32965, OnUpdateDspDialog)
ON_COMMAND_RANGE(33251, 33251, OnDspDialog)
ON_UPDATE_COMMAND_UI_RANGE(33251, 33251, OnUpdateDspDialog)
ON_COMMAND_RANGE(32883, 32883, OnDspDialog)
ON_UPDATE_COMMAND_UI_RANGE(32883, 32883, OnUpdateDspDialog)
ON_COMMAND_RANGE(32814, 32814, OnDspDialog)
ON_UPDATE_COMMAND_UI_RANGE(32814, 32814, OnUpdateDspDialog)
ON_COMMAND_RANGE(32818, 32818, OnDspDialog)
ON_UPDATE_COMMAND_UI_RANGE(32818, 32818, OnUpdateDspDialog)
ON_COMMAND(33327, OnSavePostFilters)
ON_COMMAND(33328, OnLoadPostFilters)
// recorder state items
ON_COMMAND(32802, OnStateOnly)
ON_UPDATE_COMMAND_UI(32802, OnUpdateStateOnly)
ON_COMMAND(32815, OnStateOnly)
ON_UPDATE_COMMAND_UI(32815, OnUpdateStateOnly)
ON_COMMAND(33240, OnStateOnly)
ON_UPDATE_COMMAND_UI(33240, OnUpdateStateOnly)
// plug-in, input driver and analyser commands
ON_COMMAND(32804, OnExternalInputDriver)
ON_UPDATE_COMMAND_UI(32804, OnUpdateCaptureMode)
ON_COMMAND(32807, OnSelectASIO)
ON_UPDATE_COMMAND_UI(32807, OnUpdateCaptureMode)
ON_COMMAND(32808, OnConfigureASIO)
ON_COMMAND_RANGE(33017, 33027, OnASIOGenerator)
ON_COMMAND(32931, OnTonality)
ON_UPDATE_COMMAND_UI(32931, OnUpdateTonality)
ON_COMMAND(32835, OnShowResults)
ON_COMMAND(32942, OnShowMarker)
ON_COMMAND(32873, OnVectorscopeSettings)
ON_UPDATE_COMMAND_UI(32873, OnUpdateVectorscopeSettings)
// phonetogram
ON_COMMAND(32975, OnLoadPhonetogram)
ON_COMMAND(32976, OnSavePhonetogram)
ON_COMMAND_RANGE(32981, 32982, OnToneDisplayMode)
ON_UPDATE_COMMAND_UI_RANGE(32981, 32982, OnUpdateToneDisplayMode)
ON_COMMAND(32985, OnDeleteLastTone)
ON_COMMAND(32983, OnToneSettings)
// speech intelligibility
ON_COMMAND(32822, OnCalcSTI)
ON_COMMAND(32824, OnDisplaySTI)
ON_COMMAND(32829, OnSaveSTIResults)
ON_COMMAND(33000, OnEditSTISnr)
ON_UPDATE_COMMAND_UI(33000, OnUpdateEditSTISnr)
// 3-D waterfall
ON_COMMAND(32812, OnToggleWaterfall3D)
ON_COMMAND(32816, OnToggleImpulse3D)
ON_COMMAND_RANGE(33236, 33237, OnImpulse3DSwitch)
ON_COMMAND(32832, OnEditWaterfallSettings)
ON_COMMAND(33238, OnWaterfallScreenshot)
ON_MESSAGE(WM_VIEW_WATERFALL_CLICK, OnWaterfallClick)
// phonetogram switch, STIPA window and background noise
ON_COMMAND(32973, OnPhonetogram)
ON_UPDATE_COMMAND_UI(32973, OnUpdatePhonetogram)
ON_COMMAND(32964, OnToggleStipaWindow)
ON_UPDATE_COMMAND_UI(32964, OnUpdateToggleStipaWindow)
ON_COMMAND(33078, OnEditStipaBackgroundNoise)
ON_UPDATE_COMMAND_UI(33078, OnUpdateEditStipaBackgroundNoise)
ON_COMMAND_RANGE(32890, 32892, OnReverbPlot)
ON_UPDATE_COMMAND_UI(32891, OnUpdateReverbPlot)
ON_UPDATE_COMMAND_UI(32799, OnUpdateReverbPlot)
ON_COMMAND(32806, OnMusicalNotes)
ON_UPDATE_COMMAND_UI(32806, OnUpdateMusicalNotes)
ON_COMMAND(32836, OnTimeCorrelation)
ON_COMMAND(32968, OnDemodulator)
ON_COMMAND(32844, OnWowFlutter)
ON_UPDATE_COMMAND_UI(32844, OnUpdateWowFlutter)
ON_COMMAND(33156, OnNoiseGenerator)
ON_COMMAND(32805, OnConfigureInputDriver)
ON_UPDATE_COMMAND_UI(32805, OnUpdateConfigureInputDriver)
ON_COMMAND(32817, OnExportData)
ON_COMMAND(33101, OnStateOnly)
ON_COMMAND_RANGE(33102, 33103, OnDIN15905)
ON_UPDATE_COMMAND_UI_RANGE(33102, 33103, OnUpdateDIN15905)
// overlays
ON_COMMAND(32869, OnSetAsOverlay)
ON_COMMAND(32868, OnConfigOverlays)
ON_COMMAND(33002, OnLoadOverlayFile)
ON_COMMAND(33005, OnSaveOverlayFile)
ON_COMMAND(33003, OnDynamicOverlay)
ON_COMMAND(33004, OnAutoLoadLimits)
ON_COMMAND(33233, OnCopyAllOverlays)
ON_COMMAND(32950, OnCopyCurve)
ON_COMMAND(32951, OnPasteCurve)
// The chirp preset's id lies inside the overlay items' range; the preset takes it.
ON_COMMAND(41015, OnPresetRoomImpulseChirp)
ON_COMMAND_RANGE(41000, 41063, OnOverlayShowHide)
ON_UPDATE_COMMAND_UI_RANGE(41000, 41063, OnUpdateOverlayShowHide)
ON_COMMAND_RANGE(33007, 33011, OnOverlayButton)
ON_UPDATE_COMMAND_UI_RANGE(33007, 33011, OnUpdateOverlayButton)
ON_COMMAND_RANGE(32962, 32963, OnChannelButton)
ON_UPDATE_COMMAND_UI_RANGE(32962, 32963, OnUpdateChannelButton)
ON_MESSAGE(WM_VIEW_OVERLAY, OnOverlayMessage)
// mouse, keyboard and context menu
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_COMMAND(33032, OnCmdZoomReset)
ON_COMMAND(32895, OnCmdZoomReset)
ON_COMMAND(32901, OnUndoZoom)
ON_COMMAND(32902, OnRedoZoom)
ON_COMMAND(32897, OnSetMarker)
ON_COMMAND(32898, OnClearMarker)
ON_COMMAND(32896, OnSetTo0dB)
ON_COMMAND(32927, OnSetPeakTo0dB)
ON_COMMAND(32918, OnToggleLegend)
ON_UPDATE_COMMAND_UI(32918, OnUpdateToggleLegend)
ON_COMMAND(32919, OnHideLegend)
ON_COMMAND(32920, OnResetLegend)
ON_COMMAND(32954, OnAddLabel)
ON_COMMAND(32956, OnAddLine)
ON_WM_LBUTTONDBLCLK()
ON_COMMAND(32949, OnSetAsReference)
ON_UPDATE_COMMAND_UI(32949, OnUpdateSetAsReference)
ON_COMMAND(33115, OnCopyBandSpectrum)
// tool and service commands
ON_COMMAND(32811, OnShowMeasurements1)
ON_COMMAND(32830, OnShowMeasurements2)
ON_COMMAND(33049, OnShowRoomWindow)
ON_COMMAND(33220, OnShowPerformanceMonitor)
ON_COMMAND(33223, OnShowServerStress)
ON_COMMAND(32947, OnCustomReportInfo)
ON_COMMAND(57605, OnPageSetup)
ON_COMMAND(32996, OnTrackingLevel)
ON_COMMAND(32923, OnLinkByFactor)
ON_COMMAND(32924, OnLinkByDifference)
ON_UPDATE_COMMAND_UI(32923, OnUpdateGeneratorLink)
ON_UPDATE_COMMAND_UI(32924, OnUpdateGeneratorLink)
ON_UPDATE_COMMAND_UI(32811, OnUpdateNothing)
ON_UPDATE_COMMAND_UI(33049, OnUpdateNothing)
ON_UPDATE_COMMAND_UI(33223, OnUpdateServiceCommand)
ON_UPDATE_COMMAND_UI_RANGE(33130, 33133, OnUpdateServiceCommand)
ON_UPDATE_COMMAND_UI(33225, OnUpdateServiceCommand)
ON_UPDATE_COMMAND_UI(33128, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(33220, OnUpdateAlwaysEnabled)
ON_MESSAGE(0x40B, OnGeneratorLinkRatio)
ON_MESSAGE(0x40C, OnSmoothingBoxChanged)
ON_UPDATE_COMMAND_UI(32970, OnUpdateSmoothingBox)
ON_MESSAGE(0x408, OnLoadDefaultIni)
ON_COMMAND(32921, OnHistogramMode)
ON_COMMAND(32922, OnHistogramConfig)
ON_COMMAND(32933, OnVSTHost)
ON_COMMAND(33248, OnExtractWaveFileList)
ON_UPDATE_COMMAND_UI(33248, OnUpdateExtractWaveFileList)
ON_COMMAND_RANGE(32893, 32893, OnToolDialog)
ON_COMMAND_RANGE(33224, 33224, OnToolDialog)
ON_COMMAND_RANGE(33117, 33117, OnToolDialog)
ON_COMMAND_RANGE(32967, 32967, OnToolDialog)
ON_COMMAND_RANGE(32994, 32995, OnToolDialog)
ON_UPDATE_COMMAND_UI(32893, OnUpdateToolDialog)
ON_UPDATE_COMMAND_UI(33224, OnUpdateToolDialog)
ON_UPDATE_COMMAND_UI(33117, OnUpdateToolDialog)
ON_UPDATE_COMMAND_UI(32967, OnUpdateToolDialog)
ON_UPDATE_COMMAND_UI_RANGE(32994, 32995, OnUpdateToolDialog)
ON_COMMAND(32875, OnAddParamView)
ON_COMMAND(32957, OnAlignParamViews)
ON_COMMAND_RANGE(32958, 32959, OnLeqParamViews)
// Presets, quick reports, the production-test set-up
ON_COMMAND(32838, OnPresetMLSEnergyDecay)
ON_COMMAND(32840, OnPresetRoomImpulseMLS)
ON_COMMAND(32961, OnPresetDelay)
ON_COMMAND(32841, OnPresetDistortion)
ON_COMMAND(32843, OnPresetFreqResponseMLS)
ON_MESSAGE(0x407, OnProductionTestSetup)
// The remote-command interface.
ON_MESSAGE(CSndView::kMsgSetSigGen, OnSetSigGenMessage)
// impulse-response plug-in and measurement assistants
ON_COMMAND(32825, OnIRUseCurrentMeasurement)
ON_UPDATE_COMMAND_UI(32825, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32826, 32826, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32826, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32827, 32827, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32827, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32943, 32943, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32943, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32939, 32939, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32939, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32944, 32944, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32944, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32831, 32831, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32831, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32846, 32846, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32846, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32936, 32936, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32936, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32938, 32938, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32938, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32880, 32880, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32880, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32879, 32879, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32879, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32940, 32940, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32940, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32937, 32937, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32937, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32941, 32941, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32941, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32984, 32984, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32984, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32992, 32992, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32992, OnUpdateImpulseCommand)
ON_COMMAND(32946, OnWizardSone)
ON_COMMAND(32977, OnWizardAttenuation)
ON_UPDATE_COMMAND_UI(32977, OnUpdateImpulseCommand)
ON_COMMAND(32894, OnReverbAssistant)
ON_COMMAND(32990, OnReverbImpulseReport)
ON_COMMAND(32991, OnReverbNoiseReport)
ON_UPDATE_COMMAND_UI(32990, OnUpdateReverbReport)
ON_UPDATE_COMMAND_UI(32991, OnUpdateReverbReport)
// chirp reverberation runs (32945, 33226, 33286, 33287, 33284), the open-loop chirp's settings, the
// two-channel chirp (33288) and the automatic room report (33230)
ON_COMMAND_RANGE(32945, 32945, OnImpulseCommand)
ON_COMMAND_RANGE(33226, 33226, OnImpulseCommand)
ON_COMMAND_RANGE(33284, 33287, OnImpulseCommand)
ON_COMMAND_RANGE(33288, 33288, OnImpulseCommand)
ON_COMMAND_RANGE(33230, 33230, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32946, OnUpdateImpulseCommand)
// room evaluations: STI of the response, averaging, room managers, DIN 18041 and DIN 3382-3
ON_COMMAND_RANGE(32953, 32953, OnImpulseCommand)
ON_COMMAND_RANGE(32948, 32948, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32948, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(33178, 33178, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(33178, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32993, 32993, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32993, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32997, 32997, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32997, OnUpdateImpulseCommand)
ON_UPDATE_COMMAND_UI(32953, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(32972, 32972, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(32972, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(33120, 33120, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(33120, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(33150, 33150, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(33150, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(33211, 33212, OnImpulseCommand)
ON_UPDATE_COMMAND_UI_RANGE(33211, 33212, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(33227, 33229, OnImpulseCommand)
ON_UPDATE_COMMAND_UI_RANGE(33227, 33229, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(33181, 33181, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(33181, OnUpdateImpulseCommand)
ON_COMMAND_RANGE(33234, 33234, OnImpulseCommand)
ON_UPDATE_COMMAND_UI(33234, OnUpdateImpulseCommand)
ON_MESSAGE(CSndView::kMsgAssistantFinished, OnAssistantFinished)
ON_MESSAGE(CSndView::kMsgChirpFinished, OnChirpFinished)
ON_MESSAGE(CSndView::kMsgIRPlugIn, OnIRPlugInMessage)
// Configuration file, state dump and channel matrix
ON_COMMAND(ID_VIEW_LOAD_CONFIG, OnLoadConfig)
ON_COMMAND(ID_VIEW_SAVE_CONFIG, OnSaveConfig)
ON_COMMAND(ID_VIEW_SAVE_STATE, OnSaveState)
ON_COMMAND(ID_VIEW_CHANNEL_CONFIGURATION, OnChannelConfiguration)
// Building acoustics
ON_COMMAND_RANGE(33151, 33151, OnBuildingAcoustics)
ON_COMMAND_RANGE(33154, 33154, OnBuildingAcoustics)
ON_COMMAND_RANGE(33201, 33201, OnBuildingAcoustics)
ON_COMMAND_RANGE(33202, 33202, OnBuildingAcoustics)
ON_COMMAND_RANGE(33203, 33203, OnBuildingAcoustics)
ON_COMMAND_RANGE(33283, 33283, OnBuildingAcoustics)
ON_COMMAND_RANGE(33168, 33168, OnBuildingAcoustics)
ON_COMMAND_RANGE(33245, 33245, OnBuildingAcoustics)
ON_COMMAND_RANGE(33273, 33273, OnBuildingAcoustics)
ON_COMMAND_RANGE(33155, 33155, OnBuildingAcoustics)
ON_COMMAND_RANGE(33205, 33205, OnBuildingAcoustics)
ON_COMMAND_RANGE(33204, 33204, OnBuildingAcoustics)
ON_COMMAND_RANGE(33282, 33282, OnBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33151, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33154, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33201, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33202, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33203, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33283, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33168, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33245, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33273, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33155, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33205, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33204, OnUpdateBuildingAcoustics)
ON_UPDATE_COMMAND_UI(33282, OnUpdateBuildingAcoustics)
// Sweeps, data logger, their results and plots
ON_COMMAND(32793, OnFrequencySweep)
ON_COMMAND(32794, OnLevelSweep)
ON_COMMAND(32792, OnLevelSweep)
ON_COMMAND(32888, OnSweep2D)
ON_COMMAND(32795, OnDatalogger)
ON_COMMAND(32871, OnPlotSweepResults)
ON_COMMAND(32960, OnPlotHarmonics)
ON_COMMAND(32932, OnCopySweepResults)
ON_COMMAND(32900, OnSaveSweepResults)
ON_COMMAND(32899, OnLoadSweepResults)
ON_UPDATE_COMMAND_UI(32793, OnUpdateSweepCommand)
ON_UPDATE_COMMAND_UI(32794, OnUpdateSweepCommand)
ON_UPDATE_COMMAND_UI(32792, OnUpdateSweepCommand)
ON_UPDATE_COMMAND_UI(32888, OnUpdateSweepCommand)
ON_UPDATE_COMMAND_UI(32795, OnUpdateSweepCommand)
ON_UPDATE_COMMAND_UI(32871, OnUpdateSweepCommand)
ON_UPDATE_COMMAND_UI(32960, OnUpdateSweepCommand)
ON_UPDATE_COMMAND_UI(32932, OnUpdateSweepCommand)
ON_UPDATE_COMMAND_UI(32900, OnUpdateSweepCommand)
ON_UPDATE_COMMAND_UI(32899, OnUpdateSweepCommand)
ON_MESSAGE(CSndView::kMsgFrequencySweepDone, OnFrequencySweepDone)
ON_COMMAND(33047, OnProductionTestFront)
ON_COMMAND(33048, OnProductionTestRun)
ON_MESSAGE(CSndView::kMsgLevelSweepDone, OnLevelSweepDone)
ON_MESSAGE(CSndView::kMsgDataloggerDone, OnDataloggerDone)
ON_MESSAGE(CSndView::kMsgSweep2DDone, OnSweep2DDone)
ON_MESSAGE(CSndView::kMsgCopyMeterRecord, OnCopyMeterRecordMessage)
// Directivity runs
ON_COMMAND(32934, OnPolarSweepSettings)
ON_COMMAND(32935, OnPolarPlotSettings)
ON_COMMAND(32980, OnPolarSave)
ON_COMMAND(32979, OnPolarLoad)
ON_MESSAGE(CSndView::kMsgPolarFinished, OnPolarFinished)
ON_MESSAGE(CSndView::kMsgBandValues, OnBandValuesMessage)
ON_MESSAGE(CSndView::kMsgYAxisTitle, OnYAxisTitleMessage)
ON_MESSAGE(CSndView::kMsgLanCalibrate, OnLanCalibrateMessage)
ON_MESSAGE(CSndView::kMsgRunOnViewThread, OnRunOnViewThreadMessage)
// Automatic measurement report
ON_COMMAND(32928, OnAutoSweepReportDefault)
ON_COMMAND(33243, OnAutoSweepReportCurrent)
ON_COMMAND(33136, OnLongtermOverallReport)
ON_COMMAND(33137, OnLongtermLoadMeasurement)
ON_COMMAND(33138, OnLongtermShowReports)
ON_COMMAND(33139, OnLongtermCopyMeasurement)
ON_COMMAND(33140, OnLongtermDeleteMeasurement)
ON_COMMAND(33175, OnLongtermAllReports)
ON_COMMAND(33176, OnLongtermDailyProtocols)
ON_COMMAND(33177, OnLongtermAdjustInterval)
ON_COMMAND(33296, OnPluginsLongtermReportTimespan)
ON_UPDATE_COMMAND_UI_RANGE(33136, 33140, OnUpdateLongtermCommand)
ON_UPDATE_COMMAND_UI_RANGE(33175, 33177, OnUpdateLongtermCommand)
ON_UPDATE_COMMAND_UI_RANGE(33296, 33296, OnUpdateLongtermCommand)
// Reports of a level measurement
ON_COMMAND(33080, OnLevelReport)
ON_COMMAND(33098, OnSoundPowerReport)
ON_COMMAND(32987, OnStatistics)
ON_UPDATE_COMMAND_UI(33080, OnUpdateReportCommand)
ON_UPDATE_COMMAND_UI(33098, OnUpdateReportCommand)
END_MESSAGE_MAP()

namespace {

// The engine's axis preset of a time signal (linear, -1.1 to 1.1).
constexpr int kTimeSignalAxisPreset = 3;

// The order in which the destructor takes the owned windows down.
constexpr ViewOwnedWindow kDestroyOrder[] = {
    VIEW_WND_MEASUREMENTS1, VIEW_WND_MEASUREMENTS2, VIEW_WND_WOW_FLUTTER,  VIEW_WND_STIPA,
    VIEW_WND_WAVEFILE,      VIEW_WND_SPLASH,        VIEW_WND_ROOM,         VIEW_WND_SIGNAL_STATISTICS,
    VIEW_WND_PIANO,         VIEW_WND_PROGRESS,      VIEW_WND_PITCH_PARAM,  VIEW_WND_CANCEL,
    VIEW_WND_COUNTDOWN,     VIEW_WND_PERFORMANCE,   VIEW_WND_SERVER_STRESS};

// Waits up to ms milliseconds, in steps of 20 ms, for the worker's state 2.
bool WaitForState(const std::atomic<int>& state, int ms) {
    // The state is tested before the first sleep, so a worker that has already ended costs no
    // time. The limit counts sleeps, not clock time: 2000 ms means at most 100 sleeps of 20 ms,
    // which can last somewhat longer in reality.
    for (int waited = 0; state.load() != 2 && waited < ms; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Read afresh, because the loop may also have ended by the limit, and the state can have
    // changed during the last sleep.
    return state.load() == 2;
}

} // namespace

// Makes the parts that need no window handle and no document: the plots, the result array, the
// progress window and the wave analyser. The settings record is not there yet; TakeSlot supplies
// it later, so nothing called from here may rely on m_pSettings.
CSndView::CSndView() {
    m_nTypeTag = OBJECT_VALID_MARK;
    // Version 6.3 is the last one accepted: 6.3 passes, while 6.4 or 10.0 gets the message. The
    // minor number counts only together with major version 6.
    if (GetWindowsMajorVersion() > 6 || (GetWindowsMajorVersion() == 6 && GetWindowsMinorVersion() > 3)) {
        if (CViewWindowsNeighbour* windows = GetViewWindowsNeighbour())
            windows->ShowBigMessageRed(
                "This Windows version is not supported.\nPlease contact your vendor.\n"
                "Diese Windows Version wird nicht unterstützt.\nBitte kontaktieren Sie "
                "Ihren Lieferanten.");
        // Posted, not sent: construction runs to its end first, and the main window handles the
        // close when its message loop gets to it.
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_CLOSE);
    }
    // Both callbacks capture this view and are called when the plot draws, so the plot must not
    // outlive the view. The destructor deletes it for that reason. The first callback draws the
    // layers below the plot's own, the second those above.
    m_pPlot = new CViewPlotEngine(
        this, [this](CDC* dc, const RECT& r) { DrawPreLayers(dc, r); },
        [this](CDC* dc, const RECT& r) { DrawPostLayers(dc, r); });
    m_pRefPlot = new CPlotEngine();
    // One result object per plot channel, allocated as an array, so the destructor has to release
    // it with delete[].
    m_pReverbResults = new CReverb_results[PLOT_MAX_CHANNELS];
    for (CPlotEngine*& aux : m_pAuxPlot)
        aux = new CPlotEngine();
    // The progress window is made here and not with the others in CreateOwnedWindows, so it exists
    // before the view has a slot. Without a neighbour object the entry is not filled, and users of
    // m_pOwned must expect null.
    if (CViewWindowsNeighbour* windows = GetViewWindowsNeighbour())
        m_pOwned[VIEW_WND_PROGRESS] = windows->CreateOwnedWindow(VIEW_WND_PROGRESS, this);
    // These settings belong to the engine and not to the view, so constructing a further view sets
    // the generator back to its defaults as well.
    if (CSoundIn* engine = GetSoundIn())
        engine->m_SigGenSettings.SetDefaults();
    ClearIRPlotFlags();
    // Without the neighbour no analyser is created. The wave-file handlers below therefore test
    // both the neighbour and m_pWaveAnalyzer before they pass a command on.
    if (CViewFileEvaluationNeighbour* files = GetViewFileEvaluationNeighbour())
        m_pWaveAnalyzer = files->CreateWaveAnalyzer();
}

// Works in three stages: first every thread or job that could still use the view is stopped, then
// windows, plots and buffers are freed, and at the end the document's slot is given back and open
// prompts are cancelled. Moving a delete above the stops would let a worker read freed memory.
CSndView::~CSndView() {
    // The control job reads the view: it ends before anything of the view goes.
    StopControlThread();
    // OnDestroy has normally made this call and the four stops for sweeps, polar run, report
    // thread and mixer already. They are repeated for a view that is deleted without its window
    // having been destroyed, so each of them must accept a second call with nothing left to stop.
    StopAssistant();
    // So do the sweep and data-logger workers and the report threads.
    StopSweepRuns();
    StopPolarRun();
    StopReportThread();
    StopMixerMeasurement();
    // A statistics job may be sending this view a remote command: it is asked to stop and answered
    // until it has ended.
    for (std::unique_ptr<CReverbStatisticsJob>& job : m_statisticsJobs) {
        // An entry may be null or hold a job that has ended; both skip the stop and the wait.
        if (job && job->isRunning()) {
            job->requestStop();
            // A plain wait could deadlock: a message sent from another thread returns only when
            // this thread handles it, so the job would wait for the view and the view for the job.
            // There is no time limit; the destructor goes on only when the job has really ended.
            WaitAnsweringSentMessages([&job] { return !job->isRunning(); });
        }
        // Destroyed only now, when its thread no longer runs, and job by job, so the next one in
        // the list is asked to stop after this one is gone.
        job.reset();
    }
    // The enable flag is cleared before the wait, not after it; the other way round a pulse could
    // begin between the end of the wait and the clearing. The wait itself has no time limit and
    // ends when the busy flag leaves 1.
    m_bPulseEnable = 0;
    while (m_bPulseBusy == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The exchange needs a variable that it can overwrite with the value found, hence the copy of
    // this. The pointer is cleared only if it still names this view. If view B was initialised
    // after view A, closing A leaves B's pointer and window handle alone.
    CSndView* self = this;
    if (s_pCurrentView.compare_exchange_strong(self, nullptr))
        s_hCurrentViewWindow = nullptr;
    // Its thread is stopped before the analysis data go.
    delete m_pWaveAnalyzer;
    m_pWaveAnalyzer = nullptr;
    // The fixed list sets the order of destruction. A new kind of owned window must be added to
    // it, otherwise this loop neither destroys nor deletes it.
    for (ViewOwnedWindow kind : kDestroyOrder) {
        CWnd* w = m_pOwned[kind];
        // The entry is emptied before the window is destroyed. Destroying a window sends messages,
        // and a handler that looks into m_pOwned meanwhile, as ShowOwnedWindow does, finds null
        // and not a half-destroyed window.
        m_pOwned[kind] = nullptr;
        if (!w)
            continue;
        // An object whose window was never created, or has already gone, has no handle; it is only
        // deleted.
        if (w->GetSafeHwnd())
            w->DestroyWindow();
        delete w;
    }
    // This was a second pointer to the first measurements window, which the loop above has
    // deleted. It is cleared and must not be deleted itself.
    m_pFirstViewWnd = nullptr;
    delete m_pPlot;
    m_pPlot = nullptr;
    delete m_pRefPlot;
    m_pRefPlot = nullptr;
    delete[] m_pReverbResults;
    m_pReverbResults = nullptr;
    // These buffers may never have been allocated; delete[] on a null pointer does nothing, so no
    // test is needed.
    delete[] m_pToneX;
    delete[] m_pToneY;
    delete[] m_pBandLevel;
    delete[] m_pBandMax;
    m_pToneX = m_pToneY = m_pBandLevel = m_pBandMax = nullptr;
    for (CPlotEngine*& aux : m_pAuxPlot) {
        delete aux;
        aux = nullptr;
    }
    for (CPlotEngine*& overlay : m_pOverlayPlot) {
        delete overlay;
        overlay = nullptr;
    }
    // Comes after the stops and the deletion of the plots, because it deletes the settings record
    // they may refer to. From here on m_pSettings is null.
    ReleaseSlot();
    // Prompts can be nested, and each entry links to the one around it. The loop sets viewClosed
    // before it ends the dialog, so that the code waiting behind the dialog can tell that the view
    // no longer exists before it touches a member. The entries belong to that waiting code and are
    // not freed here.
    for (OpenPrompt* p = m_pOpenPrompt; p; p = p->outer) {
        p->viewClosed = true;
        p->dialog->EndDialog(IDCANCEL);
    }
}

// Gives null when the view has no document or one of another class, and callers have to allow for
// that. The base class must be named in the call, otherwise the method would call itself.
CSndDoc* CSndView::GetDocument() const {
    return dynamic_cast<CSndDoc*>(CView::GetDocument());
}

CSndView* CSndView::GetCurrentView() {
    return s_pCurrentView;
}

HWND CSndView::GetCurrentViewWindow() {
    return s_hCurrentViewWindow;
}

// Takes the first slot without an owner and makes its index the view's number. With slot 0 owned
// and slot 1 holding a record without an owner, the view becomes number 1 and keeps the settings
// in that record. A new record is made only for an empty slot. If all 256 slots are owned, it
// returns false and has changed nothing.
bool CSndView::TakeSlot(CSndDoc* doc) {
    for (int i = 0; i < CSndDoc::MAX_VIEWS; ++i) {
        // A reference to the array element, so that a new record is stored in the document's array
        // itself and not in a local copy.
        CViewSettings*& slot = doc->viewSettings[i];
        if (!slot)
            slot = new CViewSettings();
        else if (slot->ownerView)
            continue;
        // The owner marks the slot as taken; until it is set, the next view would find the same
        // slot free. The document is remembered in m_pSlotDoc so that ReleaseSlot gives the slot
        // back to the document it came from.
        slot->ownerView = this;
        m_pSettings = slot;
        m_nView = i;
        m_pSlotDoc = doc;
        ++doc->viewCount;
        return true;
    }
    return false;
}

// Undoes TakeSlot. A view that never got a slot, or has already returned it, has no m_pSlotDoc and
// leaves at once, so a second call cannot lower the count twice. The document must still exist
// here, since its array and its count are changed.
void CSndView::ReleaseSlot() {
    if (!m_pSlotDoc)
        return;
    // The record is deleted only while the document's slot still points to this very record. If
    // the slot has been emptied or refilled in the meantime, deleting it here would free memory
    // twice or take another view's record. The view count goes down in either case.
    if (m_nView >= 0 && m_nView < CSndDoc::MAX_VIEWS && m_pSlotDoc->viewSettings[m_nView] == m_pSettings) {
        delete m_pSettings;
        m_pSlotDoc->viewSettings[m_nView] = nullptr;
    }
    --m_pSlotDoc->viewCount;
    m_pSettings = nullptr;
    m_pSlotDoc = nullptr;
}

// Needs m_nView from TakeSlot, because the number decides titles, placements and which windows are
// made at all. Every window may fail to appear, since the neighbour can be absent, so each use
// below tests the pointer and the handle.
void CSndView::CreateOwnedWindows() {
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    CViewAppNeighbour* app = GetViewAppNeighbour();
    // Creates a window only where the entry is still null and returns the present one otherwise.
    // Calling it again for the same kind therefore neither leaks nor doubles a window.
    auto make = [&](ViewOwnedWindow kind) {
        if (windows && !m_pOwned[kind])
            m_pOwned[kind] = windows->CreateOwnedWindow(kind, this);
        return m_pOwned[kind];
    };
    for (int curve = 0; curve < 2; ++curve) {
        CWnd* w = make(curve == 0 ? VIEW_WND_MEASUREMENTS1 : VIEW_WND_MEASUREMENTS2);
        if (!w || !w->GetSafeHwnd())
            continue;
        CString title;
        // Views and curves count from 0 in the code and from 1 in the title: view 0 with curve 1
        // ends in "V:1 Curve:2".
        title.Format("%s V:%i Curve:%i", GetLangString(1000024).GetString(), m_nView + 1, curve + 1);
        w->SetWindowText(title);
        w->ShowWindow(SW_HIDE);
        // Stored placements exist for the first measurements window only; the second stays hidden
        // at this point. The index is checked against the 256 entries before the array is read.
        if (curve == 0 && app && m_nView >= 0 && m_nView < 256) {
            const CViewAppNeighbour::MeasurementsPlacement& p = app->m_measurementsPlacement[m_nView];
            // A negative x stands for no stored position, and the window then stays where it was
            // created. Size and stacking order are not touched in either case.
            if (p.x >= 0)
                w->SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            if (p.visible)
                w->ShowWindow(SW_SHOW);
        }
    }
    // Only a second pointer to the window; m_pOwned remains the owner. It may be null if the
    // window could not be made.
    m_pFirstViewWnd = m_pOwned[VIEW_WND_MEASUREMENTS1];
    make(VIEW_WND_WOW_FLUTTER);
    // These three windows exist once per document, with view 0. In the other views their entries
    // stay null.
    if (m_nView == 0) {
        make(VIEW_WND_STIPA);
        make(VIEW_WND_PERFORMANCE);
        make(VIEW_WND_SERVER_STRESS);
    }
    make(VIEW_WND_WAVEFILE);
    make(VIEW_WND_ROOM);
    make(VIEW_WND_PIANO);
    make(VIEW_WND_PITCH_PARAM);
    make(VIEW_WND_COUNTDOWN);
    if (CWnd* cancel = make(VIEW_WND_CANCEL))
        if (cancel->GetSafeHwnd())
            cancel->SetWindowPos(nullptr, 200, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The block runs once per view, guarded by m_bInitialised, because the framework may call this
// method again. The order inside matters: the slot gives the number and the record, the owned
// windows need the number, and restoring placements, axes and parameter views needs the record.
void CSndView::OnInitialUpdate() {
    if (!m_bInitialised) {
        CSndDoc* doc = GetDocument();
        if (!doc || !TakeSlot(doc)) {
            // A document holds 256 views at most: this one's frame closes.
            if (CFrameWnd* frame = GetParentFrame())
                frame->PostMessage(WM_CLOSE);
            // Leaves without setting m_bInitialised and before the timers start, so the view does
            // no work in the time until its frame handles the posted close.
            return;
        }
        CViewAppNeighbour* app = GetViewAppNeighbour();
        CreateOwnedWindows();
        if (CFrameWnd* frame = GetParentFrame())
            m_pSettings->frameWindow.restore(frame->GetSafeHwnd());
        if (m_pOwned[VIEW_WND_MEASUREMENTS1])
            m_pSettings->measWindow1.restore(m_pOwned[VIEW_WND_MEASUREMENTS1]->GetSafeHwnd());
        if (m_pOwned[VIEW_WND_MEASUREMENTS2])
            m_pSettings->measWindow2.restore(m_pOwned[VIEW_WND_MEASUREMENTS2]->GetSafeHwnd());
        if (app && app->m_bSplash)
            if (CViewWindowsNeighbour* windows = GetViewWindowsNeighbour())
                m_pOwned[VIEW_WND_SPLASH] = windows->CreateOwnedWindow(VIEW_WND_SPLASH, this);
        // The handle is stored before the pointer, so a thread that already sees this view as the
        // current one does not get the null handle from before the first view. With several views
        // the one initialised last is the current one.
        s_hCurrentViewWindow = m_hWnd;
        s_pCurrentView = this;
        // Each view may have its own splash window, but only the first view to arrive here in a
        // non-slave instance shows one. The flag is set even when there was no window to show, so
        // later views do not try again.
        if (!IsSlaveInstance() && app && !app->m_bSplashShown) {
            if (m_pOwned[VIEW_WND_SPLASH] && m_pOwned[VIEW_WND_SPLASH]->GetSafeHwnd())
                m_pOwned[VIEW_WND_SPLASH]->ShowWindow(SW_SHOW);
            app->m_bSplashShown = 1;
        }
        // Made only for view 0, and only when the application runs as a noise station. It is kept
        // out of CreateOwnedWindows because of this second condition.
        if (m_nView == 0 && app && app->m_bNoiseStation)
            if (CViewWindowsNeighbour* windows = GetViewWindowsNeighbour())
                m_pOwned[VIEW_WND_SIGNAL_STATISTICS] =
                    windows->CreateOwnedWindow(VIEW_WND_SIGNAL_STATISTICS, this);
        InitSettingsFromDefaults();
        // The parameter views work on the slot's record, so they must have the pointer before they
        // restore from it.
        m_ParamViews.m_pSettings = m_pSettings;
        m_ParamViews.Restore();
        // The marker file of the limit folder starts the production test's automatic trace mode.
        if (CSoundIn* engine = GetSoundIn())
            m_autoTrace =
                FileExistsLong(engine->m_ProductionTest_settings.m_strLimitFolder + "/auto_trace.lim") ? 1
                                                                                                       : 0;
        // Set before the first SndViewUpdate, so that call already finds the view marked as
        // initialised.
        m_bInitialised = 1;
        if (m_nView >= 0)
            SndViewUpdate();
        // The redraw waits for the last view that the settings file asked for. With three loaded
        // views, those numbered 0 and 1 skip it and number 2 triggers it, so the screen is
        // repainted once and not three times.
        if (doc->loadedViewCount > 0 && m_nView == doc->loadedViewCount - 1)
            ::RedrawWindow(::GetDesktopWindow(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
    }
    // The base call and the timers lie outside the guarded block and run at every call, not only
    // at the first.
    CView::OnInitialUpdate();
    StartViewTimers();
}

// Fills the slot's record from the engine. The three channel values are copied every time, also
// into a record that already held settings; the axes are copied only if the record has none yet.
// Without a record or an engine nothing is changed.
void CSndView::InitSettingsFromDefaults() {
    CSoundIn* engine = GetSoundIn();
    if (!m_pSettings || !engine)
        return;
    for (int i = 0; i < Cchannel_settings_array::kChannels; ++i) {
        const Cchannel_settings& from = engine->m_ChannelSettings.get(i);
        Cchannel_settings& to = m_pSettings->channels.get(i);
        to.scaleDb = from.scaleDb;
        to.preScale = from.preScale;
        to.active = from.active;
    }
    CAxisProp& fft = m_pSettings->axes[MODE_FFT];
    // A y range from 0 to 0 shows nothing, so it serves as the sign of a record whose axes were
    // never filled. Only the FFT axis is tested, but it decides for all modes: if it has a range,
    // the whole set of stored axes is kept.
    if (fft.yMin == 0.0 && fft.yMax == 0.0) {
        for (int mode = 0; mode < CSoundIn::kAxisPresets; ++mode)
            m_pSettings->axes[mode] = engine->m_AxisProp[mode];
        // The engine's preset 1 is a spectrum's (dB); the oscilloscope shows the signal itself, as the
        // engine's time-signal preset gives it: linear, -1.1 to 1.1.
        m_pSettings->axes[MODE_SCOPE] = engine->m_AxisProp[kTimeSignalAxisPreset];
    }
    // The working axis is a copy of the present mode's axis, so zooming in the work copy leaves
    // the stored one intact. Entries 1 and 2 start out equal to it.
    CurrentAxis() = *ModeAxis(GetViewMode());
    m_pSettings->workAxes[1] = CurrentAxis();
    m_pSettings->workAxes[2] = CurrentAxis();
    m_nShiftCounter = 0;
}

// Element 0 of the work axes is the one in use. The reference can be written through although the
// method is const, since only the pointer to the record belongs to the view. It needs a slot:
// without m_pSettings the call must not be made.
CAxisProp& CSndView::CurrentAxis() const {
    return m_pSettings->workAxes[0];
}

// A mode outside the table gives axis 0, so the result is never null and never beyond the array:
// -1 and kAxes both lead to entry 0. It needs m_pSettings just as CurrentAxis does.
const CAxisProp* CSndView::ModeAxis(int mode) const {
    return &m_pSettings->axes[mode >= 0 && mode < CViewSettings::kAxes ? mode : 0];
}

CAxisProp* CSndView::ModeAxis(int mode) {
    return &m_pSettings->axes[mode >= 0 && mode < CViewSettings::kAxes ? mode : 0];
}

// Apart from the base call nothing is written to the archive here. When storing, the frame's
// placement and the parameter views are copied into the settings record, so this must run before
// the record itself is written, or the file would get their older state. Loading changes nothing
// in the record.
void CSndView::Serialize(CArchive& ar) {
    CView::Serialize(ar);
    if (ar.IsStoring() && m_pSettings) {
        if (CFrameWnd* frame = GetParentFrame())
            m_pSettings->frameWindow.capture(frame->GetSafeHwnd());
        m_ParamViews.m_pSettings = m_pSettings;
        m_ParamViews.Snapshot();
    }
}

// Everything that may need a living window happens here, ahead of the base call: the question
// about unsaved data, the save command, and the workers that may still send messages to the view.
void CSndView::OnDestroy() {
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    bool skipClear = false;
    if (windows && windows->IsFirstAnalyserRunning())
        windows->StopFirstAnalyser();
    // A slave instance does not ask; its unsaved data are dropped by the clearing below, just as
    // after the answer No.
    if (!IsSlaveInstance() && windows && windows->LoggerHasUnsavedData()) {
        if (AfxMessageBox(GetLangString(1000668), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Sent and not posted, so OnSaveSPL has returned before the window goes on being
            // destroyed; a posted command would be lost with the window. skipClear then leaves the
            // unsaved mark as the save command left it.
            SendMessage(WM_COMMAND, 33073);
            skipClear = true;
        }
    }
    if (windows && !skipClear)
        windows->ClearLoggerUnsavedData();
    StopAssistant();
    // The report worker is asked to stop in every case, and it must end before the view's buffers go.
    if (std::atomic<int>* state = windows ? windows->ReportWorkerState() : nullptr) {
        // State 0 is changed to -1 in one atomic step, so a worker that changes the state at the
        // same moment is not overwritten. If the state was 2 already, the exchange fails and the
        // wait is skipped; with any other value the wait still takes place.
        int expected = 0;
        if (state->compare_exchange_strong(expected, -1) || state->load() != 2)
            if (!WaitForState(*state, 2000) && !WaitForState(*state, 2000))
                WaitForState(*state, 4000);
        windows->JoinReportWorker();
    }
    // A sweep or data logger of this view stops (posting nothing) and ends while the window still answers;
    // so does a report thread, and the mixer measurement.
    StopSweepRuns();
    StopPolarRun();
    StopReportThread();
    StopMixerMeasurement();
    // Called last, so the stops above still find the window with its handle.
    CView::OnDestroy();
}

// Calls may be nested; only the outermost one saves the engine's switch, turns it off and waits.
// The 300 ms block the calling thread. Each call needs its ResumeUpdates, or the display stays off
// for every view, as the switch belongs to the engine.
void CSndView::SuspendUpdates() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    if (m_nSuspendDepth++ == 0) {
        m_nSuspendSaved = engine->m_bDisplayUpdate;
        engine->m_bDisplayUpdate = 0;
        // A refresh tick that is drawing now gets the time to finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
}

// Only the last of the nested calls turns the display on again. A call without a matching
// SuspendUpdates is ignored, so the depth cannot fall below 0.
void CSndView::ResumeUpdates() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || m_nSuspendDepth == 0)
        return;
    if (--m_nSuspendDepth == 0)
        engine->m_bDisplayUpdate = m_nSuspendSaved ? m_nSuspendSaved : 1;
}

// Reads the engine's switch and not this view's depth, so it is also TRUE when something else has
// switched the display off. Without an engine it is FALSE.
BOOL CSndView::AreUpdatesSuspended() const {
    CSoundIn* engine = GetSoundIn();
    return engine && engine->m_bDisplayUpdate == 0 ? TRUE : FALSE;
}

// Waits for each view's handler before it goes on to the next, so data behind lParam need to live
// only until this call returns. Views without a window are left out.
void CSndView::SendToAllViews(UINT message, WPARAM wParam, LPARAM lParam) {
    ForEachMeasurementView(GetDocument(), [&](CSndView* v) {
        if (v->GetSafeHwnd())
            v->SendMessage(message, wParam, lParam);
    });
}

// Returns before any view has handled the message, so lParam must not point to something local to
// the caller.
void CSndView::PostToAllViews(UINT message, WPARAM wParam, LPARAM lParam) {
    ForEachMeasurementView(GetDocument(), [&](CSndView* v) {
        if (v->GetSafeHwnd())
            v->PostMessage(message, wParam, lParam);
    });
}

void CSndView::InvalidateAllViews() {
    ForEachMeasurementView(GetDocument(), [](CSndView* v) {
        if (v->GetSafeHwnd())
            v->Invalidate(TRUE);
    });
}

// Calls each view directly and not by message, so it also reaches a view that has no window at the
// moment.
void CSndView::OnResetAllViews() {
    ForEachMeasurementView(GetDocument(), [](CSndView* v) { v->OnClearMeasurement(); });
}

void CSndView::RemoveParamViewsOfAllViews() {
    ForEachMeasurementView(GetDocument(), [](CSndView* v) { v->m_ParamViews.RemoveAll(); });
}

int CSndView::IsSlaveInstance() {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    return app && app->m_bSlave ? 1 : 0;
}

// Not simply the opposite of IsSlaveInstance: a single instance is neither. One instance gives 0,
// and three instances give 1 in the one that is not a slave.
int CSndView::IsMultiInstanceMaster() {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    return app && app->m_nInstances >= 2 && !app->m_bSlave ? 1 : 0;
}

// The index is a position in the table below and not a ViewOwnedWindow value. Unknown indices and
// windows that do not exist are passed over silently.
void CSndView::ShowOwnedWindow(int index, int showCommand) {
    // Senders of WM_VIEW_SHOW_OWNED give this position in wParam, with 2 meaning the room window.
    // Changing the order would open other windows for them, and a further entry also needs the
    // upper limit 4 raised.
    static constexpr ViewOwnedWindow kByIndex[] = {VIEW_WND_MEASUREMENTS1, VIEW_WND_MEASUREMENTS2,
                                                   VIEW_WND_ROOM, VIEW_WND_SIGNAL_STATISTICS, VIEW_WND_PIANO};
    if (index < 0 || index > 4)
        return;
    CWnd* w = m_pOwned[kByIndex[index]];
    if (w && w->GetSafeHwnd())
        w->ShowWindow(showCommand);
}

LRESULT CSndView::OnShowOwnedWindow(WPARAM wParam, LPARAM lParam) {
    ShowOwnedWindow(static_cast<int>(wParam), static_cast<int>(lParam));
    // The answer is 1 even if the index was unknown or the window is absent, so a sender cannot
    // learn from it whether something was shown.
    return 1;
}

void CSndView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (bActivate)
        UpdateStatusBar();
}

// A document's update reaches every view: each applies the engine's present settings (FFT size, mode)
// to its own plot.
void CSndView::OnUpdate(CView*, LPARAM, CObject*) {
    SndViewUpdate();
}

// The command goes to the neighbour along with this view and its analyser, so the neighbour needs
// no record of which view started it. Folder analysis, import and the completion message follow
// the same pattern.
void CSndView::OnAnalyzeWaveFile() {
    if (CViewFileEvaluationNeighbour* files = GetViewFileEvaluationNeighbour(); files && m_pWaveAnalyzer)
        files->OnAnalyzeWaveFile(*this, *m_pWaveAnalyzer);
}

void CSndView::OnAnalyzeWaveFolder() {
    if (CViewFileEvaluationNeighbour* files = GetViewFileEvaluationNeighbour(); files && m_pWaveAnalyzer)
        files->OnAnalyzeWaveFolder(*this, *m_pWaveAnalyzer);
}

// The report settings need no analyser, so here only the neighbour is tested.
void CSndView::OnAudioFileReportSettings() {
    if (CViewFileEvaluationNeighbour* files = GetViewFileEvaluationNeighbour())
        files->OnAudioFileReportSettings(*this);
}

void CSndView::OnImportWaveFile() {
    if (CViewFileEvaluationNeighbour* files = GetViewFileEvaluationNeighbour(); files && m_pWaveAnalyzer)
        files->OnImportWaveFile(*this, *m_pWaveAnalyzer);
}

// One condition serves all four file commands, so the settings command is greyed without an
// analyser too, although its handler does not use one.
void CSndView::OnUpdateFileEvaluation(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetViewFileEvaluationNeighbour() && m_pWaveAnalyzer);
}

// The message map has no command entry for this id, so the item is kept disabled at all times.
void CSndView::OnUpdateSetMarkerFile(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE);
}

// The neighbour's result becomes the answer to the message. If neighbour or analyser is missing,
// the message counts as handled with 0.
LRESULT CSndView::OnWaveAnalyzerDone(WPARAM wParam, LPARAM lParam) {
    if (CViewFileEvaluationNeighbour* files = GetViewFileEvaluationNeighbour(); files && m_pWaveAnalyzer)
        return files->OnWaveAnalyzerDone(*this, *m_pWaveAnalyzer, wParam, lParam);
    return 0;
}

LRESULT CSndView::OnMessage41D(WPARAM, LPARAM) {
    return 0;
}
