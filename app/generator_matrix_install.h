#pragma once
// The built-in generator's matrix, installed by the program's start-up: the engine's output callback
// mixes its generators into the output channels through it.
class CGeneratorMatrix;

void InstallGeneratorMatrix();
// Takes it out of the engine again when the engine still holds it.
void RemoveGeneratorMatrix();
// The program's one matrix.
CGeneratorMatrix& GetAppGeneratorMatrix();
