// Alerts of a command run, with the host calls made before each.
#include "addon/AddOnAlerts.h"
#include "TextCodec.h"

namespace host {

// Keeps the alerts shown while the object lives, each with the session's host call total at that
// moment, so that the last one can be judged afterwards. The constructor registers Note with this
// object as its context, so the object must live until the destructor clears the observer.
CommandAlerts::CommandAlerts(const AddOnSession& session) : m_session(session) { UI::SetAlertObserver(Note, this); }

CommandAlerts::~CommandAlerts() { UI::SetAlertObserver(nullptr, nullptr); }

void CommandAlerts::Note(const UI::RecordedAlert& alert, int32_t, void* self) {
    auto* alerts = static_cast<CommandAlerts*>(self);
    alerts->m_seen.push_back({alert, alerts->m_session.TotalCallCount()});
}

std::string CommandAlerts::EndingAlert() const {
    if (m_seen.empty()) return std::string();
    const Seen& last = m_seen.back();
    const bool warning = last.alert.kind != UI::kAlertNote && last.alert.buttons.size() == 1;
    // A total that has grown since the alert means the command went on.
    if (!warning || last.hostCallsBefore != m_session.TotalCallCount()) return std::string();
    std::string text = TextCodec::Cp1251ToUtf8(last.alert.message.empty() ? last.alert.title : last.alert.message);
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
    return text.empty() ? "(an alert without text)" : text;
}

}  // namespace host
