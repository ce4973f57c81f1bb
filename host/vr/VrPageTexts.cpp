/*
 * Chooses the fixed page words by language tag and fills numbers into them.
 */
#include "vr/VrPageTexts.h"
#include <cctype>
#include <cstdio>

namespace host {

namespace {

// Filled by position, so the strings must follow the field order of PageTexts, with their %d in
// the order FilledText's callers pass the numbers.
const PageTexts kRussian = {
    "Виртуальный тур (панорам: %d)",
    "Обзор тура (панорам: %d)",
    "Панорам: %d, каждая %d × %d пикселей; горячих точек: %d. Прямоугольник на панораме — горячая точка, "
    "подпись называет панораму, к которой она ведёт (щелчок показывает её).",
    "Панорамы",
    "План",
    "Все панорамы на одной странице",
    "Пройти тур",
    "Загрузка…",
    "Лицензии библиотек",
    "Осматривайтесь, перетаскивая панораму мышью или стрелками клавиатуры; щелчок по красной рамке ведёт в "
    "панораму, которую она называет.",
};

const PageTexts kEnglish = {
    "Tour of %d panoramas",
    "Tour overview: %d panoramas",
    "%d panoramas of %d x %d pixels, %d hot spots. Each rectangle on a panorama is a hot spot; its label names the "
    "panorama it leads to (a click shows it).",
    "Panoramas",
    "Plan",
    "All panoramas on one page",
    "Walk the tour",
    "Loading…",
    "Library licences",
    "Look round by dragging the panorama or with the arrow keys; click a red frame to go to the panorama it names.",
};

}  // namespace

// "RU-ru" is cut to "RU" and lowered to "ru"; a tag without '-' is taken whole, and an empty one
// gets English.
const PageTexts& PageTextsFor(const std::string& language) {
    std::string primary = language.substr(0, language.find('-'));
    for (char& c : primary) c = char(std::tolower(static_cast<unsigned char>(c)));
    return primary == "ru" ? kRussian : kEnglish;
}

// Patterns may hold at most four %d and no other conversion; unused numbers are ignored. Results
// over 511 bytes are cut, and Cyrillic letters take two bytes each.
std::string FilledText(const char* pattern, int a, int b, int c, int d) {
    char text[512];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

}  // namespace host
