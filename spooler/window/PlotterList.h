// The plotter list: the entries the system's device list gives, and reading that list from
// the system profile's "devices" section.
//
// Contents:
//   SPlotter            - one entry: its text and the device, driver and port it stands for
//   PlotterEntries      - the entries of a device list, one per port, in the system's order
//   ReadSystemDevices   - the "devices" section as (device, value) pairs, however long
//
// An entry's text is the port (with ":" appended when it has none) followed by the device
// name. The device, driver and port are kept beside the text, because a port may hold a colon
// in the middle (a CUPS printer Q is listed as "Q=wineps.drv,CUPS:Q"): the text can't be split
// back into them.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct SPlotter {
    std::string strText, strDevice, strDriver, strPort;
};

using DeviceList = std::vector<std::pair<std::string, std::string>>;   // device, its value

// A value "driver,port[,port...]"; a device without a driver or without a port gives nothing.
std::vector<SPlotter> PlotterEntries(const DeviceList& devices);
// An empty list when the section can't be read or is empty. A device whose value is empty is
// left out.
DeviceList ReadSystemDevices();
