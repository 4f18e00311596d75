#pragma once
// CRoomReportNeighbour: the report of the room projects that the measurement positions dialog asks
// for (its "PDF" button). The room projects implement it and the program's start-up installs it;
// without one the button stays disabled.
class CRoomReportNeighbour {
public:
    virtual ~CRoomReportNeighbour() = default;
    // The PDF report of the reverberation wizard's current position (the PDF program runs on its own).
    virtual int CreateReportForCurrentPosition() = 0;
};

CRoomReportNeighbour* GetRoomReportNeighbour();
// Installs the neighbour (null: none); returns the one before.
CRoomReportNeighbour* SetRoomReportNeighbour(CRoomReportNeighbour* neighbour);
