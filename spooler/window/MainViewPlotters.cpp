// CMainView's plotter list: built from the system's device list, the selection handed to the
// engine and logged, kept in the profile between runs.
#include "MainView.h"
#include "PenrouteApp.h"
#include "PenrouteDoc.h"
#include "resource.h"

namespace {
const char kDefaultDriver[] = "Default Driver";
}  // namespace

void CMainView::LoadDefaultDevice() {
    SPlotterChoice plotter;
    plotter.strDevice = theApp.GetProfileString(kDefaultDriver, "Name", "");
    plotter.strDriver = theApp.GetProfileString(kDefaultDriver, "File", "");
    plotter.strPort = theApp.GetProfileString(kDefaultDriver, "Port", "");
    m_engine.SetPlotter(plotter);
}

void CMainView::SaveDefaultDevice() {
    const SPlotterChoice& plotter = m_engine.Plotter();
    theApp.WriteProfileString(kDefaultDriver, "Name", plotter.strDevice.c_str());
    theApp.WriteProfileString(kDefaultDriver, "File", plotter.strDriver.c_str());
    theApp.WriteProfileString(kDefaultDriver, "Port", plotter.strPort.c_str());
}

// The saved or chosen plotter is selected silently when it is still offered; otherwise the
// first entry is taken (and logged), or the selection emptied when nothing is offered.
int CMainView::RefreshDeviceList() {
    m_wndPlotter.ResetContent();
    m_arrDrivers.clear();
    DeviceList devices = ReadSystemDevices();
    if (devices.empty()) return 0;
    const SPlotterChoice chosen = m_engine.Plotter();
    int bFound = 0;
    for (const SPlotter& entry : PlotterEntries(devices)) {
        const bool bMatch = entry.strDevice == chosen.strDevice && entry.strDriver == chosen.strDriver &&
                            entry.strPort == chosen.strPort;
        m_arrDrivers.push_back(entry);
        int n = m_wndPlotter.AddString(entry.strText);
        if (n == CB_ERR || n == CB_ERRSPACE) {
            m_arrDrivers.pop_back();
        } else if (m_wndPlotter.SetItemData(n, m_arrDrivers.size() - 1) == CB_ERR) {
            m_arrDrivers.pop_back();
            m_wndPlotter.DeleteString(n);
        } else if (bMatch) {
            m_wndPlotter.SetCurSel(n);
            bFound = 1;
        }
    }
    if (!bFound) {
        if (m_wndPlotter.GetCount() > 0) {
            m_wndPlotter.SetCurSel(0);
            OnDeviceSelected();
        } else {
            m_engine.SetPlotter(SPlotterChoice());
        }
    }
    return bFound;
}

// The entry's device, driver and port come from beside its text, never from splitting it.
void CMainView::OnDeviceSelected() {
    int n = m_wndPlotter.GetCurSel();
    if (n == CB_ERR) return;
    DWORD_PTR data = m_wndPlotter.GetItemData(n);
    if (data == (DWORD_PTR)CB_ERR || data >= m_arrDrivers.size()) return;
    const SPlotter& entry = m_arrDrivers[data];
    m_engine.SetPlotter(SPlotterChoice{entry.strDriver, entry.strDevice, entry.strPort});
    WriteLog(AfxLoadString(IDS_LOG_DEVICE_SELECTED));
    WriteLog("  " + AfxLoadString(IDS_LOG_DRIVER) + " " + entry.strDriver);
    WriteLog("  " + AfxLoadString(IDS_LOG_DEVICE) + " " + entry.strDevice);
    WriteLog("  " + AfxLoadString(IDS_LOG_PORT) + " " + entry.strPort);
}
