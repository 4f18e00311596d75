#pragma once
// CEngineGeneratorLevelDialog: the "Generator Level" dialog, which keeps its own copy of the matrix.
class CEngineGeneratorLevelDialog {
public:
    virtual ~CEngineGeneratorLevelDialog() = default;
    virtual void DestroyWindow() = 0;
};
