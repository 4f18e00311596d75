#include "settings/views_ready.h"

int g_bViewsReady = 0;
