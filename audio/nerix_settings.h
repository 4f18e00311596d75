#pragma once
// CNerixSettings: how many of the maker's Nerix-4S interfaces are connected. Each unit of a chain
// answers on its own position's product id (0x0167 + 256 x position, vendor 0x0D8C).
class CNerixSettings {
public:
    static constexpr int kPositions = 64;
    static constexpr int kVendor = 0x0D8C;
    static constexpr int kFirstProduct = 0x0167;

    virtual ~CNerixSettings() = default;
    // Probes every position: m_nInterfaces the number found, m_nFirstEmpty the first position without
    // one (the units connected in an unbroken row from the first; 64 when all are there). Returns the
    // number found.
    int countInterfaces();

    int m_nInterfaces = 0;
    int m_nFirstEmpty = 0;
};
