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
