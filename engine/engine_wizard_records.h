#pragma once
// CEngineWizardRecords: the settings records of the reverberation, level and STIPA wizards.
class CEngineWizardRecords {
public:
    virtual ~CEngineWizardRecords() = default;
    // Give the level and the STIPA record their configuration sections.
    virtual void SetLevelSection() = 0;
    virtual void SetSTIPASection() = 0;
};
