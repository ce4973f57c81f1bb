// Texts of an add-on that carries the error machinery: string look-ups into a ring of 30
// buffers, message lists addressed by message code, the warning alert, and the composition of
// the warning that shows a TCerror.
#pragma once
#include "TCerror.h"

enum : int32_t { kRingBuffers = 30, kRingBufferSize = 1000 };

// Message lists: code n is list 32550 + (n - 1) / 50, item (n - 1) % 50 + 1.
enum : int16_t {
    kMessageListBase = 32550,
    kLabelList = 32570,      // fallbacks and labels
    kFrameTextList = 32590,  // warning title, memory message, OK, "Ошибка (%d)", detail prefix
};
enum : int16_t { kMessageSelectMeshes = 1, kMessageOutOfMemory = 2002 };

// Item `item` of STRS list `list`, in the next buffer of the ring; valid until 29 further
// look-ups have taken the other buffers. A missing item gives "".
const char* LookupString(int16_t list, int16_t item);
const char* MessageText(int32_t code);
// The warning alert: kind -2, title and single button from the frame texts.
void ShowWarning(const char* text);
// Shows the warning for `error`; never throws.
void ReportTCerror(const TCerror& error);
// The warning text ReportTCerror shows for a negative code (without showing it).
void ComposeHostFailureText(const TCerror& error, class MessageBuilder& text);
