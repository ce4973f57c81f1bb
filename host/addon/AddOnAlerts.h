// What a command told its user: each alert it showed, with the number of host calls the command
// had made by then, so that modhost can tell a warning that ended the command (nothing was
// asked of the host after it) from one the command went on after (an empty selection in a
// dialog, a question).
//
// Classes in this file: CommandAlerts
#pragma once
#include <string>
#include <vector>
#include "UIAlert.h"
#include "addon/AddOnSession.h"

namespace host {

class CommandAlerts {
public:
    explicit CommandAlerts(const AddOnSession& session);  // listens from now on
    ~CommandAlerts();
    CommandAlerts(const CommandAlerts&) = delete;
    CommandAlerts& operator=(const CommandAlerts&) = delete;

    // The text of the warning or error that ended the command: the last alert, when it had one
    // button and the command called the host no more after it. Empty when there was none.
    std::string EndingAlert() const;

private:
    struct Seen {
        UI::RecordedAlert alert;
        int32_t hostCallsBefore;
    };
    static void Note(const UI::RecordedAlert& alert, int32_t answer, void* self);
    const AddOnSession& m_session;
    std::vector<Seen> m_seen;
};

}  // namespace host
