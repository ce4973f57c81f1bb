// String look-ups into the ring of text buffers, and message texts by code.
#include "AddOnFrame.h"
#include "AddOnMessages.h"
#include "UIAlert.h"

namespace {
char ring[kRingBuffers][kRingBufferSize];
int32_t nextBuffer = 0;
}

const char* LookupString(int16_t list, int16_t item) {
    char* buffer = ring[nextBuffer];
    nextBuffer = (nextBuffer + 1) % kRingBuffers;
    LoadModuleString(buffer, kRingBufferSize, list, item);
    return buffer;
}

const char* MessageText(int32_t code) {
    if (code < 1) return "";
    int32_t list = kMessageListBase + (code - 1) / 50;
    if (list > INT16_MAX) return "";  // no such list can exist
    return LookupString(int16_t(list), int16_t((code - 1) % 50 + 1));
}

void ShowWarning(const char* text) {
    const char* title = LookupString(kFrameTextList, 1);
    const char* button = LookupString(kFrameTextList, 3);
    UI::DisplayAlertFromTexts(UI::kAlertCaution, title, text, button, nullptr, nullptr);
}
