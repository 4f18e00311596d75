#pragma once
// The maker's name, under which the program keeps its configuration, documents and registry keys.
// The macro serves texts that are put together at compile time.
#define QVX_MAKER_NAME "Quorvex"

constexpr const char* kMakerName = QVX_MAKER_NAME;
