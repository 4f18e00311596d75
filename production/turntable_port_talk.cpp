/*
 * Turns the table by switching the motor on and polling the step bit until the wanted number of
 * steps has passed. MoveTo and FindZero clear m_bStop, open the driver, run their loop and switch
 * the motor off before closing. Stop may come in between from another thread: it raises m_bStop,
 * which the loops check after each reading, and writes 0 itself instead of waiting for the next
 * poll.
 */
#include "production/turntable_port_talk.h"

#include <cmath>
#include <cstdio>

#include "platform/system/clock.h"
#include "production/port_talk.h"

namespace {
void DefaultSleep(DWORD ms) {
    ::Sleep(ms);
}
} // namespace

void (*CTurntable_PortTalk::s_pfnSleep)(DWORD ms) = DefaultSleep;

CTurntable_PortTalk::~CTurntable_PortTalk() {
    Stop();
}

void CTurntable_PortTalk::MoveTo(double target) {
    if (m_settings.enabled.load() == 0)
        return;
    const PortDeviceRequest request;
    // With a step of 2.5, targets within 1.25 of zero search zero first; currentAngle is then 0
    // and the rest rounds to 0 steps.
    if (std::fabs(target) < m_settings.stepAngle / 2.0)
        FindZero();
    m_bStop = 0;
    OpenPortDriver();
    const WORD data = static_cast<WORD>(m_nPort);
    const WORD status = static_cast<WORD>(m_nPort + 1);

    double delta = target - m_settings.currentAngle;
    BYTE direction = delta > 0 ? kClockwise : kCounterClockwise;
    // Takes the shorter way round: 270 becomes 90 counter-clockwise, and -270 becomes 90
    // clockwise.
    if (delta > 180.0) {
        delta = 360.0 - delta;
        direction = kCounterClockwise;
    } else if (delta < -180.0) {
        delta += 360.0;
        direction = kClockwise;
    }
    long steps = 0;
    if (delta != 0.0 && m_settings.stepAngle > 0.0) {
        // Rounds to the nearest step: 90 / 2.5 + 0.5 = 36.5 gives 36. The check below keeps values
        // that a long may not hold out of the cast.
        const double n = std::fabs(delta / m_settings.stepAngle) + 0.5;
        steps = std::isfinite(n) && n < 2147483647.0 ? static_cast<long>(n) : 0;
    }

    const bool runs = steps > 0;
    BYTE bit = inportb(status) & kStepBit;
    if (runs)
        outportb(data, direction);
    s_pfnSleep(kStartWaitMs);
    while (steps > 0) {
        s_pfnSleep(static_cast<DWORD>(m_nPollMs));
        const BYTE now = inportb(status) & kStepBit;
        // One edge counts per direction, falling for clockwise and rising for counter-clockwise,
        // so a level that lasts several polls is not counted again.
        const bool counted = direction == kClockwise ? (bit && !now) : (!bit && now);
        if (counted) {
            --steps;
            m_settings.currentAngle += direction == kClockwise ? m_settings.stepAngle : -m_settings.stepAngle;
        }
        bit = now;
        if (Interrupted())
            break;
    }
    // The run-on lets a counter-clockwise move settle against the gear's play.
    if (runs && direction == kCounterClockwise && !Interrupted())
        s_pfnSleep(kCounterClockwiseRunOnMs);
    outportb(data, 0);
    ClosePortDriver();
}

void CTurntable_PortTalk::FindZero() {
    if (m_settings.enabled.load() == 0)
        return;
    const PortDeviceRequest request;
    m_bStop = 0;
    OpenPortDriver();
    const WORD data = static_cast<WORD>(m_nPort);
    const WORD status = static_cast<WORD>(m_nPort + 1);
    outportb(data, 0);
    BYTE sensor = inportb(status) & kZeroSensorBit;
    outportb(data, kCounterClockwise);
    while (sensor) {
        sensor = inportb(status) & kZeroSensorBit;
        if (Interrupted())
            break;
        s_pfnSleep(static_cast<DWORD>(m_nPollMs));
    }
    outportb(data, 0);
    std::printf("Zero reached\n");
    m_settings.currentAngle = 0.0;
    ClosePortDriver();
}

void CTurntable_PortTalk::Stop() {
    m_bStop = 1;
    OpenPortDriver();
    outportb(static_cast<WORD>(m_nPort), 0);
    ClosePortDriver();
}
