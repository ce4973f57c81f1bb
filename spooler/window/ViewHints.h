// What the document tells its view through UpdateAllViews: the hint says what changed, so the
// document never calls the view itself.
#pragma once
#include <windows.h>

const LPARAM kHintStartScanTimer = 1;    // the watched directory is on at start
const LPARAM kHintSuspendScanTimer = 2;  // a modal dialog of the document opens: stop the timer
const LPARAM kHintResumeScanTimer = 3;   // it closed: restart the timer if it ran before
const LPARAM kHintOptionsChanged = 4;    // the options were loaded or changed, the log opened
const LPARAM kHintEndJob = 5;            // the program closes: end an open print job
