#pragma once
// The ASIO driver stand-in on JACK: a running JACK server (the one named by JACK_DEFAULT_SERVER, else
// the default one) is the one driver. Its physical playback ports are the outputs and its physical
// capture ports the inputs, all presented as Int32LSB; the driver converts to and from JACK's float
// samples in its process callback. libjack is loaded at run time, so the program runs without it.
#include <memory>

#include "platform/devices/asio_driver.h"

extern const char* const kJackAsioDriverName;

// Whether libjack is there and a server answers (never starts one).
bool QvxJackServerRunning();
std::unique_ptr<QvxAsioDriver> QvxMakeJackAsioDriver();
