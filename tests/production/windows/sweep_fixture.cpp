/*
 * Supplies the fixture's static instance pointer and the child frame's run-time class.
 */
#include "sweep_fixture.h"

IMPLEMENT_DYNCREATE(SweepFrame, CMDIChildWnd)

SweepTest* SweepTest::s_current = nullptr;
