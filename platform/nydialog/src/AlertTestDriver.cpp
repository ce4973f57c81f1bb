// Records alerts and answers them from a script instead of showing them.
#include <algorithm>
#include "AlertWindow.h"

namespace UI {

namespace {
bool active = false;
std::vector<RecordedAlert> alerts;
std::vector<int32_t> answers;
size_t nextAnswer = 0;
int32_t defaultAnswer = 1;
}  // namespace

void AlertTestDriver::Start(const std::vector<int32_t>& scripted, int32_t fallback) {
    active = true;
    alerts.clear();
    answers = scripted;
    nextAnswer = 0;
    defaultAnswer = fallback;
}

void AlertTestDriver::Stop() { active = false; }
bool AlertTestDriver::IsActive() { return active; }
// The reference is to the live record, which the next Start empties; copy it to keep the alerts.
const std::vector<RecordedAlert>& AlertTestDriver::Alerts() { return alerts; }

int32_t RecordAlert(const AlertTexts& alert) {
    alerts.push_back(alert);
    int32_t answer = nextAnswer < answers.size() ? answers[nextAnswer++] : defaultAnswer;
    // Scripted answers are clamped too: 3 for a two-button alert becomes 2. The range needs at
    // least one button, which ShowOrRecordAlert ensures before it calls this.
    return std::clamp<int32_t>(answer, 1, int32_t(alert.buttons.size()));
}

}  // namespace UI
