#include "engine/analyser_run_flag.h"

CAnalyserRunFlag g_AnalyserRunFlag;
