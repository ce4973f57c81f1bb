// What the spool engine and the intake go by: the options of the settings (a copy that the
// window replaces whenever the document's change) and the chosen plotter.
//
// Contents:
//   SSpoolOptions  - the six options of the profile's section "Options"
//   SPlotterChoice - the chosen plotter: driver, device and port
#pragma once
#include <string>

struct SSpoolOptions {
    int m_bOtherFiles = 0;          // any file may be queued, not only plot files
    int m_bDeleteFiles = 0;         // delete a file once it has been sent completely
    int m_bPauseBetween = 0;        // pause the queue after each job
    int m_bSourceDir = 0;           // watch the source directory
    std::string m_strSourcePath;    // the source directory as typed
    int m_bLog = 0;                 // logging on (stored under "Disable log", not inverted)
};

struct SPlotterChoice {
    std::string strDriver, strDevice, strPort;   // all empty when none is chosen
};
