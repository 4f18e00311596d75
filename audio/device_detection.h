#pragma once
// The start-up device detection: recognises the known microphones, interfaces, accelerometers and
// front-ends by their USB ids and sets the measuring ranges, the calibration, the capture device and the
// mixer device for them; writes "interface.list" and "interface.MME" into the device folder. Runs once on
// the user-interface thread before the main frame exists. Reprogramming an uncalibrated Nerix-4S ends
// the process (code 0) so that the user reconnects it.
struct CDeviceDetectionContext;

void InitDevices(CDeviceDetectionContext& context);
