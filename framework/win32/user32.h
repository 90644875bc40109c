// <windows.h> for the framework's Windows sources. Its ANSI/Unicode macros SendMessage,
// PostMessage, SetWindowText, GetWindowText and DefWindowProc would rename the CWnd members of
// the same names in every source that includes both; they are removed here, and the sources
// call the A functions by name.
#pragma once

#include <windows.h>

#undef SendMessage
#undef PostMessage
#undef SetWindowText
#undef GetWindowText
#undef DefWindowProc
