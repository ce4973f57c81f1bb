// Faults of the print system while Penroute sends a file: the queue rejecting jobs, deleted,
// stopped; the scheduler down; the plotter down. Each with logging on (the entry leaves with an
// "Error: " line) and off (a message box, the queue paused, the entry first), and the file is
// deleted only when the print system took the whole job.
#include "PrintSystem.h"
#include "dialog_steps.h"
#include <gtest/gtest.h>

namespace {
struct Fault {
    const char* name;
    std::vector<std::string> cause, repair;
    UINT nMessage;    // the report; 0: the print system takes the job and delivers it later
};

// Repairs the print system once: when asked, or when a check stopped the case early.
struct Repair {
    const std::vector<std::string>& requests;
    bool bDone = false;
    std::string failed;   // each request that failed, with the print system's answer
    bool Run() {
        for (const std::string& request : requests) {
            std::string answer;
            if (!print::Request(request, &answer)) failed += request + ": " + (answer.empty() ? "no answer\n" : answer);
        }
        bDone = true;
        return failed.empty();
    }
    ~Repair() {
        if (!bDone) Run();
    }
};

std::string ReportText(UINT nMessage, const std::string& path) {
    switch (nMessage) {
    case 32774: return Ansi("Ошибка в процессе открытия файла: ") + path + ".";
    case 32776: return Ansi("Ошибка в процессе помещения файла в очередь: ") + path + ".";
    default: return "?";
    }
}

TEST(PrintFaults, EachFaultWithLoggingOnAndOff) {
    std::string why;
    ASSERT_TRUE(print::Available(&why)) << why;
    const std::string q = print::QueueName();
    const std::vector<Fault> faults = {
        {"queue rejects jobs", {"reject " + q}, {"accept " + q}, 32776},
        {"queue deleted", {"delete " + q}, {"add-raw " + q}, 32776},
        {"scheduler down", {"cupsd-stop"}, {"cupsd-start"}, 32776},
        {"queue stopped", {"disable " + q}, {"enable " + q}, 0},
        {"plotter down", {"listener-stop"}, {"listener-start", "enable " + q}, 0},
    };
    for (const Fault& fault : faults) {
        for (int bLogging = 1; bLogging >= 0; --bLogging) {
            SCOPED_TRACE(std::string(fault.name) + (bLogging ? ", logging on" : ", logging off"));
            print::ClearJobs();
            PenrouteRunner run;
            run.WriteProfile(print::ProfileWithPlotter(std::string(bLogging ? "Disable log=1\r\n" : "") +
                                                       "Delete files=1\r\n"));
            ASSERT_TRUE(print::StartWithHook(run));
            const std::string path = run.PathOf("A.PLT"), bytes = AwkwardBytes(70000, 21);
            ASSERT_TRUE(print::WriteFileBytes(path, bytes));
            Repair repair{fault.repair};
            for (const std::string& request : fault.cause) ASSERT_TRUE(print::Request(request)) << request;
            ASSERT_TRUE(print::QueueFile(run, path));

            if (fault.nMessage && !bLogging) {
                HWND box = run.FindDialog("Penroute", 15000);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(steps::MessageText(box),
                          ReportText(fault.nMessage, path) + " " + Ansi("Помещение в очередь приостановлено."));
                steps::PressLater(box, IDOK);
                ASSERT_TRUE(steps::WaitGone(box));
                run.Settle();
                EXPECT_EQ(print::PausedText(run), Ansi("Приостановлен"));
                EXPECT_EQ(print::QueueCount(run), 1);
                EXPECT_EQ(print::QueueText(run, 0), "A.PLT");
                EXPECT_EQ(print::CurrentFile(run), "A.PLT");
            } else {
                EXPECT_TRUE(run.WaitUntil([&] { return print::QueueCount(run) == 0; }, 15000));
                EXPECT_EQ(run.FindDialog("Penroute", 200), nullptr);
            }
            const std::string log = run.ReadText("Penroute.log");
            if (bLogging && fault.nMessage)
                EXPECT_NE(log.find("Error: " + ReportText(fault.nMessage, path) + "\r\n"), std::string::npos) << log;
            if (bLogging && !fault.nMessage) EXPECT_NE(log.find("File spooled successfully."), std::string::npos) << log;
            EXPECT_EQ(print::FileExists(path), fault.nMessage != 0) << "deleted only when the print system took it";
            SendMessageA(run.FormControl(1009), LB_SETSEL, TRUE, -1);   // not sent: deleted unasked,
            run.Command(101);                                           // so closing asks nothing
            EXPECT_TRUE(run.Close());

            EXPECT_TRUE(repair.Run()) << repair.failed;
            if (!fault.nMessage) {   // the print system delivers the job it holds
                ASSERT_TRUE(print::WaitForJobs(1, 20000));
                Sleep(200);
                ASSERT_EQ(print::Jobs().size(), 1u);
                EXPECT_TRUE(print::Jobs()[0] == bytes);
            } else {
                EXPECT_TRUE(print::Jobs().empty());
            }
            print::Request("cancel-all");
        }
    }
}
}  // namespace
