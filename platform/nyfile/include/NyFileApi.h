// Export macro of the host file library stand-in (NyFile.dll).
#pragma once
#ifdef NYFILE_BUILD
#define NYFILE_API __declspec(dllexport)
#else
#define NYFILE_API __declspec(dllimport)
#endif
