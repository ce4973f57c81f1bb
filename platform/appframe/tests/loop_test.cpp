// The message loop's idle pass.
#include "test_app.h"
#include <gtest/gtest.h>

TEST(LoopTest, IdleCountsRunUntilFalseAndRestartAfterEachMessage) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    PumpPending();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    App().m_bRecordIdle = true;
    App().m_idleCounts.clear();
    App().m_baseAnswers.clear();
    App().m_nIdleRounds = 0;
    App().Run();
    App().m_bRecordIdle = false;
    const std::vector<LONG>& counts = App().m_idleCounts;
    ASSERT_GE(counts.size(), 8u);
    // Messages of the window system may come in between; each one restarts the count.
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_TRUE(counts[i] == 0 || (i > 0 && counts[i] == counts[i - 1] + 1)) << i;
    EXPECT_EQ(std::vector<LONG>(counts.end() - 8, counts.end()), (std::vector<LONG>{0, 1, 2, 3, 0, 1, 2, 3}));
    // The framework's own idle work asks for more time at count 0 only.
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(App().m_baseAnswers[i] != FALSE, counts[i] == 0) << i;
}

TEST(LoopTest, IdlePassSetsReadyWhenNothingIsPrompted) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    pFrame->m_wndStatusBar.SetPaneText(0, Ansi("что-то"));
    App().OnIdle(0);
    EXPECT_EQ(pFrame->m_wndStatusBar.GetPaneText(0), Ansi("Готово"));
}

namespace {
// Notes its idle calls; the first one restarts the pass, a later one ends the loop.
struct RecordingClient : CIdleClient {
    std::vector<std::string>* pCalls = nullptr;
    std::string name;
    bool bRestartFirst = false, bQuitSecond = false;
    int nCalls = 0;
    BOOL OnIdle(LONG lCount) override {
        pCalls->push_back(name + std::to_string(lCount));
        ++nCalls;
        if (nCalls == 1 && bRestartFirst) App().RestartIdle();
        if (nCalls == 2 && bQuitSecond) PostQuitMessage(0);
        return FALSE;
    }
};

void CALLBACK QuitLoop(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(1); }
}  // namespace

TEST(LoopTest, ClientsRunInOrderFromCountOneAndARestartStartsAgainAtZero) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    PumpPending();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    std::vector<std::string> calls;
    RecordingClient first, second;
    first.pCalls = second.pCalls = &calls;
    first.name = "a";
    second.name = "b";
    first.bRestartFirst = true;
    second.bQuitSecond = true;
    App().AddIdleClient(&first);
    App().AddIdleClient(&second);
    App().AddIdleClient(&first);   // once only
    // Without the restart the loop would wait for a message: this one ends it after a while.
    const UINT_PTR timer = SetTimer(nullptr, 0, 5000, QuitLoop);
    App().Run();
    KillTimer(nullptr, timer);
    App().RemoveIdleClient(&first);
    App().RemoveIdleClient(&second);
    ASSERT_GE(calls.size(), 4u);
    // The second pass is the restart, not the fallback timer (which ends the loop at once).
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), (std::vector<std::string>{"a1", "b1", "a1", "b1"}));
    EXPECT_EQ(App().m_nExitCode, 0);
}

namespace {
// Its first call wakes the pass, as a worker's notice would, and answers FALSE; its second ends
// the loop.
struct WakingClient : CIdleClient {
    std::vector<LONG> counts;
    BOOL OnIdle(LONG lCount) override {
        counts.push_back(lCount);
        if (counts.size() == 1) {
            App().WakeIdle();
            PostThreadMessageA(GetCurrentThreadId(), App().m_nWakeMessage, 0, 0);
        }
        if (counts.size() == 2) PostQuitMessage(0);
        return FALSE;
    }
};
}  // namespace

TEST(LoopTest, AWakeGoesOnWithTheClientsWithoutTheFrameworksWork) {
    TestFrame* pFrame = OpenTestWindow();
    ASSERT_NE(pFrame, nullptr);
    PumpPending();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    WakingClient client;
    App().m_nWakeMessage = WM_APP + 0x77;
    App().AddIdleClient(&client);
    const UINT_PTR timer = SetTimer(nullptr, 0, 5000, QuitLoop);
    App().Run();
    KillTimer(nullptr, timer);
    App().RemoveIdleClient(&client);
    App().m_nWakeMessage = 0;
    ASSERT_GE(client.counts.size(), 2u);
    EXPECT_EQ(client.counts[1], client.counts[0] + 1) << "the count goes on: no pass from 0";
    EXPECT_EQ(App().m_nExitCode, 0) << "woken by the message, not by the fallback timer";
}
