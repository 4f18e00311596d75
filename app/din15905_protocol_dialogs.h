#pragma once
// The DIN 15905-5 set-up's two protocol dialogs as the application runs them: the event dialog on a copy
// (its protocol travels on whatever the answer), the measurement dialog, whose protocol is taken back
// only on OK.
#include <functional>

class CDIN15905_protocol;

void InstallDIN15905ProtocolDialogs(std::function<int(CDIN15905_protocol&)>& eventDialog,
                                    std::function<int(CDIN15905_protocol&)>& measurementDialog);
