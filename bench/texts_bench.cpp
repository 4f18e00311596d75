// Text lookups: by id (every label and message of the program) and by text (menu translation).
#include <benchmark/benchmark.h>

#include "platform/framework/menu.h"
#include "texts/lang_string.h"
#include "texts/menu_translation.h"

namespace {

void BM_GetLangStringEx(benchmark::State& state) {
    CreateLangTable();
    int id = 1000015;
    for (auto _ : state) {
        CString s = GetLangStringEx(id, 1);
        benchmark::DoNotOptimize(s);
        id = id == 1000875 ? 1000015 : id + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetLangStringEx);

void BM_FindLangStringIdLastEntry(benchmark::State& state) {
    CreateLangTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindLangStringId("Measure background noise level", -1, 0, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindLangStringIdLastEntry);

// A main menu of the usual size: 8 pop-ups of 12 items.
void BM_TranslateMenu(benchmark::State& state) {
    CreateLangTable();
    const char* captions[] = {
        "&Open...\tCtrl+O", "Save &As...", "Print Preview", "Copy",         "Options", "Legend",
        "Toolbar",          "Status Bar",  "Exit",          "Unknown item", "Help",    "Language"};
    for (auto _ : state) {
        state.PauseTiming();
        CMenu bar;
        bar.CreateMenu();
        for (int p = 0; p < 8; ++p) {
            CMenu sub;
            sub.CreatePopupMenu();
            for (int i = 0; i < 12; ++i)
                sub.AppendMenu(MF_STRING, static_cast<UINT_PTR>(100 + p * 12 + i), captions[i]);
            bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "&File");
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(TranslateMenu(&bar, 3));
    }
    state.SetItemsProcessed(state.iterations() * 8 * 13);
}
BENCHMARK(BM_TranslateMenu);

} // namespace
