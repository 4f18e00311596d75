#pragma once
// The word that long-lived objects carry while they are alive and test before use: a wrong word means
// an object that was destroyed or never finished its construction.
#include <cstdint>

constexpr uint32_t OBJECT_VALID_MARK = 0x51564F4Bu;
