#pragma once
// The views' measurement export chooses its place with the level and reverberation wizards' room
// manager records.
class CAppViewNeighbour;

void InstallMeasurementExportLink(CAppViewNeighbour& neighbour);
