// The application framework in one include: a document/view framework on plain Win32.
//
// Headers: Wnd.h (commands, windows), Controls.h, Dialog.h (modal dialogs, data exchange),
// FileDialog.h, DocView.h (document, view, form view, template), Frame.h (frame, bars),
// App.h (application, message loop, strings, message boxes).
#pragma once
#include "App.h"
#include "FileDialog.h"
