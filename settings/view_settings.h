#pragma once
// The settings record of one measurement view, kept by its document. Only what the shell sets so far.
struct CViewSettings {
    int m_nTimeWeighting = 2; // time-weighting code of the view's level read-outs (2 fast)
};
