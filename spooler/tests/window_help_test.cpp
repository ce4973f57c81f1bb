// Help: the help viewer is asked for "Penroute.hlp" beside the executable, by full path, at its
// contents page. The test stands in for the viewer: the system's help call hands its request to
// the window of class "MS_WINHELP" when one exists.
#include "PenrouteRunner.h"
#include <gtest/gtest.h>

namespace {
// The request record the system's help call sends (WM_COPYDATA).
#pragma pack(push, 1)
struct HelpRequest {
    WORD size;
    WORD command;
    LONG data;
    LONG reserved;
    WORD ofsFilename;
    WORD ofsData;
};
#pragma pack(pop)

struct Received {
    bool got = false;
    UINT command = 0;
    LONG data = -1;
    std::string file;
} g_received;

LRESULT CALLBACK ViewerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_COPYDATA) {
        auto* pData = (COPYDATASTRUCT*)lParam;
        if (pData->cbData >= sizeof(HelpRequest)) {
            auto* pRequest = (const HelpRequest*)pData->lpData;
            g_received.got = true;
            g_received.command = pRequest->command;
            g_received.data = pRequest->data;
            if (pRequest->ofsFilename && pRequest->ofsFilename < pData->cbData)
                g_received.file = (const char*)pData->lpData + pRequest->ofsFilename;
        }
        return TRUE;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

class StandInViewer {
public:
    StandInViewer() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ViewerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MS_WINHELP";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowExA(0, "MS_WINHELP", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    }
    ~StandInViewer() {
        DestroyWindow(m_hWnd);
        UnregisterClassA("MS_WINHELP", GetModuleHandleA(nullptr));
    }
    // Serves requests until one came or the time is up.
    bool WaitForRequest(DWORD timeoutMs) {
        DWORD start = GetTickCount();
        while (!g_received.got && GetTickCount() - start < timeoutMs) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        return g_received.got;
    }
    HWND m_hWnd = nullptr;
};
}  // namespace

TEST(WindowHelpTest, HelpAsksForTheFileBesideTheProgramAtItsContents) {
    StandInViewer viewer;
    ASSERT_NE(viewer.m_hWnd, nullptr);
    PenrouteRunner run;
    std::string elsewhere = run.PathOf("elsewhere");
    CreateDirectoryA(elsewhere.c_str(), nullptr);
    ASSERT_TRUE(run.Start("", elsewhere));   // started from another working directory
    PostMessageA(run.Frame(), WM_COMMAND, 1010, 0);
    ASSERT_TRUE(viewer.WaitForRequest(5000));
    EXPECT_EQ(g_received.command, (UINT)HELP_CONTENTS);
    EXPECT_EQ(g_received.data, 0);
    EXPECT_EQ(g_received.file, run.PathOf("Penroute.hlp"));
    ASSERT_TRUE(run.Close());
}
