#pragma once
// The framework's window classes and the control object that fits each class.
#include "platform/framework/wnd.h"

// A new object of the control class for windows of that class (CButton for "Button", ...), or a
// plain CWnd for any other class. The caller owns it.
CWnd* CreateWrapperForClass(const char* className);
