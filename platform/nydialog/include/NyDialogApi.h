// Export macro of the host dialog library stand-in (NyDialog.dll).
#pragma once
#ifdef NYDIALOG_BUILD
#define NYDIALOG_API __declspec(dllexport)
#else
#define NYDIALOG_API __declspec(dllimport)
#endif
