#pragma once
// CGeneratorWindowLink: what the generator matrix asks of a generator's window (which lives in a
// higher target): to show its synthesizer's frequency anew after the matrix has moved it.
class CGeneratorWindowLink {
public:
    virtual ~CGeneratorWindowLink() = default;
    virtual void UpdateFrequencyControls() = 0;
};
