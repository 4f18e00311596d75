#pragma once
// Registers the templates of the generator's windows and dialogs (once; later calls do nothing).
void RegisterGeneratorDialogTemplates();
