/*
 * Compares the control block's atomic validity word with the shared mark.
 */
#include "production/harvel_dsp_control.h"

#include "common/object_valid.h"

bool CHarvelDSPcontrol::IsValid() const {
    return m_nValid.load() == OBJECT_VALID_MARK;
}
