// The few fixed words of the tour's pages (the viewer page and the overview page) in the tour's
// language: Russian and English; any other language gets the English words (the pages still
// carry the tour's language tag, which is the language of its node names).
#pragma once
#include <string>

namespace host {

struct PageTexts {
    const char* viewerTitle;      // %d: the number of panoramas
    const char* overviewTitle;    // %d: the number of panoramas
    const char* overviewSummary;  // %d panoramas, %d x %d pixels, %d hot spots
    const char* nodes;            // the heading of the node list
    const char* plan;             // the heading of the plan
    const char* overview;         // the viewer's link to the overview page
    const char* viewer;           // the overview's link to the viewer page
    const char* loading;
    const char* licences;
    const char* hint;             // how to look round and move on
};

// The texts for a language tag ("ru", "en-GB", ...), by its primary language.
const PageTexts& PageTextsFor(const std::string& language);

// `pattern` (one of the texts above) with its numbers filled in.
std::string FilledText(const char* pattern, int a, int b = 0, int c = 0, int d = 0);

}  // namespace host
