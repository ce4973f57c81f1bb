// Shows an alert as a system message window, or hands it to the test driver when that runs.
#pragma once
#include "UIAlert.h"

namespace UI {

using AlertTexts = RecordedAlert;

// The number of the button chosen (1 to the button count; one "OK" when there is none).
int32_t ShowOrRecordAlert(AlertTexts alert);

// Keeps the alert in the test driver's record and answers it from the script.
int32_t RecordAlert(const AlertTexts& alert);

}  // namespace UI
