// For `modhost command`: answers to the dialogs of an add-on that imports attributes, so that
// such a command runs without a user, and the summary of the attributes it changed.
//
//   --pick FILE            the file dialog chooses FILE
//   --select ROWS|all      the list dialog selects rows ("1,3,5-7"), then clicks OK; rows
//                          beyond the list cancel it instead (RefusedSelection)
//   --sort code|brightness before selecting, a click on the code or the colour header
//   --hold MS              the list dialog stays open MS milliseconds before it is answered
//
// Without --select the list dialog waits for the user, and without --pick the file dialog does;
// where no display can show them (headless) they are closed unanswered instead and noted. With
// any of these the alerts are recorded and answered (button 1 unless --answer says otherwise).
#pragma once
#include <string>
#include <vector>
#include "addon/AddOnProject.h"

namespace host {

// How many arguments from argv[0] form one of these options: 0 when argv[0] is none of them,
// -1 when it is malformed (`error` says why).
int ParseDialogAnswerOption(int argc, char** argv, std::string& error);
bool DialogAnswersGiven();
// Hands the answers to the dialog library; RemoveDialogAnswers takes them back.
void InstallDialogAnswers(bool headless);
void RemoveDialogAnswers();
// The dialogs that a headless run closed because nothing answered them, with the option that
// would have ("the file dialog (give --pick FILE)").
std::vector<std::string> UnansweredDialogs();
// Why --select was refused ("--select 999: the list has 214 rows"): it named rows beyond the
// list, and the dialog was cancelled instead. Empty when it was not.
std::string RefusedSelection();

// "materials 3 -> 5 (2 new, 1 changed)" and the names, when attributes changed.
void PrintAttributeSummary(const Project& before, const Project& after);

}  // namespace host
