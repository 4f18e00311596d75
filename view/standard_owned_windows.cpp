// The owned windows of a measurement view whose classes lie below the view, so that the view makes them
// itself (the windows neighbour may still replace them).
#include <memory>

#include "audio/wavefile_panel.h"
#include "common/controls/progress_dlg.h"
#include "dialogs/analyser_dialog_templates.h"
#include "dialogs/cancel_button_dlg.h"
#include "dialogs/measurements_dlg.h"
#include "dialogs/room_acoustic_dlg.h"
#include "dialogs/shell_dialog_templates.h"
#include "dialogs/splash.h"
#include "dialogs/wow_flutter_results_dlg.h"
#include "engine/performance_monitor_dlg.h"
#include "view/countdown_wnd.h"
#include "view/param_view.h"
#include "view/snd_view.h"
#include "view/stipa_results_dlg.h"
#include "view/view_windows_neighbour.h"

namespace {

// Takes over the window object and settles its fate: if creation failed, the parameter's
// destructor deletes it; otherwise it is hidden and released, and whoever receives the raw pointer
// owns it. Callers compute ok in a statement of its own, because within one call the move could be
// evaluated before the Create that still needs the pointer.
template <class W> CWnd* Created(std::unique_ptr<W> w, BOOL ok) {
    if (!ok)
        return nullptr;
    w->ShowWindow(SW_HIDE);
    return w.release();
}

} // namespace

// Builds the window for one kind and returns it hidden. Null means that the view was null, that
// creation failed or that the kind is not handled here; the caller cannot tell these apart.
CWnd* CreateStandardOwnedWindow(ViewOwnedWindow kind, CSndView* view) {
    if (!view)
        return nullptr;
    switch (kind) {
    case VIEW_WND_SPLASH: {
        auto splash = std::make_unique<CSplash>(view);
        const BOOL ok = splash->CreateHidden();
        return Created(std::move(splash), ok);
    }
    case VIEW_WND_MEASUREMENTS1:
    case VIEW_WND_MEASUREMENTS2: {
        // Without a parent the window places itself by the main window.
        auto meas = std::make_unique<CMeasurementsDlg>(nullptr);
        meas->m_pView = view;
        // The first Measurements kind gets curve 0 and the second curve 1. Both members are set
        // before Create, so code that runs during creation already sees them.
        meas->m_nCurve = kind == VIEW_WND_MEASUREMENTS1 ? 0 : 1;
        const BOOL ok = meas->Create(IDD_MEASUREMENTS, nullptr);
        return Created(std::move(meas), ok);
    }
    case VIEW_WND_PROGRESS: {
        auto progress = std::make_unique<CProgressDlg>(nullptr);
        const BOOL ok = progress->Create(nullptr);
        return Created(std::move(progress), ok);
    }
    case VIEW_WND_CANCEL: {
        auto cancel = std::make_unique<CCancelButtonDlg>(nullptr);
        // The dialog receives the address of the view's own flag, not a copy, so the view has to
        // outlive any use of that pointer.
        cancel->m_pCancelFlag = &view->m_bCancelRequest;
        const BOOL ok = cancel->Create(IDD_CANCEL_BUTTON, nullptr);
        return Created(std::move(cancel), ok);
    }
    case VIEW_WND_ROOM: {
        // Without values every field shows "--" until the view hands it its room-acoustic values.
        auto room = std::make_unique<CRoomAcousticDlg>(view);
        const BOOL ok = room->CreateWindowFor(view);
        return Created(std::move(room), ok);
    }
    case VIEW_WND_PITCH_PARAM: {
        // The phonetogram's pitch deviation in cents.
        auto pitch = std::make_unique<CParamView>(IDD_PARAM_VIEW_BIG, nullptr);
        const BOOL ok = pitch->Create(IDD_PARAM_VIEW_BIG, nullptr);
        return Created(std::move(pitch), ok);
    }
    case VIEW_WND_COUNTDOWN: {
        auto countdown = std::make_unique<CCountdownWnd>(nullptr);
        // Shares its template with the pitch window above; a change to that template affects both.
        const BOOL ok = countdown->Create(IDD_PARAM_VIEW_BIG, nullptr);
        return Created(std::move(countdown), ok);
    }
    case VIEW_WND_WOW_FLUTTER: {
        auto results = std::make_unique<CWowFlutterResultsDlg>(nullptr);
        const BOOL ok = results->Create(IDD_WOW_FLUTTER_RESULTS, nullptr);
        return Created(std::move(results), ok);
    }
    case VIEW_WND_WAVEFILE: {
        auto wave = std::make_unique<CWavefilePanel>(nullptr);
        const BOOL ok = wave->Create(IDD_WAVEFILE, nullptr);
        return Created(std::move(wave), ok);
    }
    case VIEW_WND_PERFORMANCE: {
        auto monitor = std::make_unique<CPerformanceMonitorDlg>(nullptr);
        const BOOL ok = monitor->Create(CPerformanceMonitorDlg::IDD, nullptr);
        return Created(std::move(monitor), ok);
    }
    case VIEW_WND_STIPA: {
        // Construction has to come before Create, since the constructor registers the template
        // that Create asks for by its IDD. The view is the parent here.
        auto stipa = std::make_unique<CSTIPAResultsDlg>(view);
        const BOOL ok = stipa->Create(CSTIPAResultsDlg::IDD, view);
        return Created(std::move(stipa), ok);
    }
    default:
        return nullptr;
    }
}
