/*
 * Holds the help text of modhost's commands in one table and prints it, either one command in full
 * or a short entry for each registered command. FindCommandHelp hands out a pointer to a table
 * row, which a caller can pass on to PrintCommandHelp; PrintCommandList takes bare names and looks
 * up the rows itself. Both printers leave the layout to two helpers, one breaking a synopsis into
 * lines and one setting options in two columns. The table is built on first use and stays
 * constant, so the calls may come in any order.
 */
#include "cli/CommandHelp.h"
#include <algorithm>
#include <cstring>

namespace host {

namespace {

// Shared by the help of one command and the list of commands, so that the testing options stand
// under the same words in both.
const char kTestingHeading[] = "For testing only (failures on demand, another module, a dialog held open):";

// A row gives, in this order: name, synopsis, summary, details, options, exit codes, guide,
// testing options. The initialisers are positional, so texts of the same type put in the wrong
// order would still compile and print under the wrong heading. Limits and defaults are plain text
// here: when a parser's limit changes, such as kMaxEngineThreads or kEngineHostSlotCount, the
// figures in these rows must be changed by hand, and so must the synopsis when a command's own
// kUsage changes.
const std::vector<CommandHelp>& Table() {
    // Built once, on the first call, and kept until the program ends. FindCommandHelp returns
    // pointers to these rows, so the table has to outlive the call and must not be copied or
    // changed afterwards. Line breaks inside the texts are set by hand, since no printer wraps
    // details or meanings.
    static const std::vector<CommandHelp> table = {
        {"command",
         "command MODULE.dll PROJECT.json [--out RESULT.json] [--answer N[,N...]] [--pick FILE] [--select ROWS|all] "
         "[--sort code|brightness] [--render OUT.png] [--view NAME] [--camera JSON] [--size WxH] [--supersampling N]",
         "runs a command add-on's menu command against a project",
         "Loads a command add-on as the host does, runs its menu command against the project and\n"
         "prints what changed: roofs, groups, undo steps and attributes.",
         {{"MODULE.dll", "the add-on; a name without a folder is looked for beside modhost.exe"},
          {"PROJECT.json", "the project the command works on (its format: the add-on's guide)"},
          {"--out RESULT.json", "writes the project as the command left it, whole or not at all\n"
                                "(default: nothing written)"},
          {"--answer N[,N...]", "answers the add-on's alerts in turn with button N, 1..3; the last N\n"
                                "repeats. The alerts are printed instead of shown. Default: shown (where\n"
                                "no display can show them, the run ends with exit code 3); with\n"
                                "--pick, --select or --sort they are answered with button 1"},
          {"--pick FILE", "the file dialog chooses FILE, an existing file (default: the dialog\n"
                          "waits for the user)"},
          {"--select ROWS|all", "the list dialog selects rows, counted from 1 and at most 32767, such\n"
                                "as 1,3,5-7, or all of them, then clicks OK (default: the dialog\n"
                                "waits for the user)"},
          {"--sort code|brightness", "before selecting, a click on the list's code or colour header\n"
                                     "(default: the order of the file)"},
          {"--render OUT.png", "after the command, draws the project as it left it into OUT.png\n"
                               "(PNG or JPEG by its extension), in the default view; never over the\n"
                               "project or RESULT.json. The project and RESULT.json stay as without it"},
          {"--view NAME", "with --render: the picture's view, as for modhost render"},
          {"--camera JSON", "with --render: the picture's camera, as for modhost render"},
          {"--size WxH", "with --render: the picture's size (default 640x480)"},
          {"--supersampling N", "with --render: samples per pixel across, 1..16 (default 2)"}},
         "0 done, 1 failed (nothing written), 2 bad arguments, 3 no display could\n"
         "            show a dialog or alert that the command line does not answer (nothing written)",
         "meshroofs/README.md (roofs from meshes), ralimport/README.md (colour import)",
         {{"--fail SLOT=RESULT[@SKIP]", "the host table's SLOT (0..390) answers RESULT, a 32-bit number\n"
                                        "signed or not, without doing its work, after its first SKIP calls\n"
                                        "(default 0; 0..2147483647); RESULT 0 empties the slot. Repeatable"},
          {"--fail-block N", "refuses the N-th memory block (1..2147483647) asked for once the\n"
                             "add-on is loaded"},
          {"--hold MS", "the list dialog stays open MS milliseconds (0..600000, default 0)\n"
                        "before it is answered, for a screenshot"}}},
        {"info",
         "info MODULE.dll",
         "lists a module's resources and exports without calling it",
         "Reads a module's resource records and exports from its file without running any of it;\n"
         "for an engine module also the name and description it gives the host.",
         {{"MODULE.dll", "the module; a name without a folder is looked for beside modhost.exe"}},
         "0 listed, 1 no such module or not one (the message says which), 2 bad arguments",
         "host/README.md",
         {}},
        {"render",
         "render SCENE.json OUT.png [--view NAME] [--camera JSON] [--size WxH] [--supersampling N] "
         "[--memory BYTES] [--rows A-B] [--visibility] [--stats] [--threads N] [--quiet]",
         "renders a scene or a project through the render engine into an image",
         "Renders a scene through the render engine as the host does and writes the image. A\n"
         "panorama camera renders the strip through the strip entry, all rows of it. A project is\n"
         "drawn as the host shows it: meshes, roofs as slabs, in their materials, seen from the\n"
         "south-west (the view axo-sw) unless --view or --camera says otherwise.",
         {{"SCENE.json", "the scene: image, camera, lights, materials, bodies (its keys: the guide);\n"
                         "or a project (its format: meshroofs/README.md)"},
          {"--view NAME", "a view fitted to the whole model: axo-sw, axo-se, axo-ne, axo-nw\n"
                          "(parallel, from a corner), south, east, north, west (elevations), plan,\n"
                          "eye (perspective at eye height from the south-west). Default: a\n"
                          "project's axo-sw, a scene's own camera"},
          {"--camera JSON", "a camera as a scene file writes it, such as {\"kind\": \"parallel\",\n"
                            "\"eye\": [0, -10, 5], \"target\": [0, 0, 0], \"width\": 12}; not with --view"},
          {"--size WxH", "the image's width 1..4088 and height 1..32767 (default: a project's\n"
                         "640x480, a scene's own)"},
          {"--supersampling N", "samples per pixel across and down, 1..16 (default: a project's 2,\n"
                                "a scene's own)"},
          {"OUT.png", "the image, PNG or JPEG by its extension (.png, .jpg, .jpeg); never one of\n"
                      "the scene's own files; written whole or not at all, never after a failed job"},
          {"--memory BYTES", "the physical memory the engine is told, 1..9223372036854775807\n"
                             "(default: the machine's); less makes it render in more bands, and a\n"
                             "figure too small for one band is refused before the work"},
          {"--rows A-B", "renders rows A..B of the panorama strip through the strip entry (the\n"
                         "strip's rows are the panorama's columns), each 0..32767 and below the\n"
                         "panorama's width, A no greater than B (default: the whole image); only\n"
                         "with a panorama camera; 0-0 only asks the engine to register its\n"
                         "visibility callback and writes no image"},
          {"--visibility", "after the render, calls the engine's visibility callback as the host\n"
                           "does and lists every element: visible, not visible, overdrawn"},
          {"--stats", "prints where the engine's time went, per pass and per kind of work,\n"
                      "from the engine's own measurements, and how long each thread was busy"},
          {"--threads N", "the most threads the render engine works with, 1..64 (default: as\n"
                          "many as the machine has processors; a job too small to pay for\n"
                          "them starts fewer); 1 is the plain single-threaded path"},
          {"--quiet", "prints no line per band on standard error (default: band k of n, its\n"
                      "rows and the time so far; a bar that redraws on a terminal)"}},
         "0 written, 1 failed (no image written), 2 bad arguments",
         "zbuffer/README.md (the scene file with every key, the engine's messages)",
         {{"--fail SLOT=RESULT|empty", "the host table's SLOT (0..106) answers RESULT, a 32-bit number,\n"
                                       "without doing its work, or is left empty. Repeatable"},
          {"--fail-block N", "refuses the N-th memory block (1..2147483647) asked for during the\n"
                             "render"},
          {"--engine MODULE.dll", "another render engine (default: Depthpaint.dll beside modhost.exe)"}}},
        {"vrtour",
         "vrtour TOUR.json OUTDIR [--jobs N | --nodes K-L] [--band-rows N] [--threads N] [--quiet] | vrtour --assemble "
         "PART... OUTDIR",
         "writes a VR tour: its scene, its panoramas and the pages that show them",
         "Writes the tour's scene OUTDIR/tour.ivr through the VR engine and, when the tour names a\n"
         "model, renders every node's panorama and the pages OUTDIR/index.html and OUTDIR/tour.html\n"
         "that show them with their hot spots. --nodes renders a part of the tour into a folder of its\n"
         "own and --assemble writes the tour from such parts, the same bytes as one run. The tour and\n"
         "the modules are checked before OUTDIR is made, and a run that fails replaces nothing in it\n"
         "(a folder it made is removed again).",
         {{"TOUR.json", "the tour: nodes, links, panorama size, the model (its keys: the guide)"},
          {"OUTDIR", "the folder written into, made when missing"},
          {"--jobs N", "renders the nodes in N processes, 1..64 (default: half as many as the\n"
                       "machine has processors, at most one per node), each with the processors\n"
                       "shared out as engine threads"},
          {"--nodes K-L", "renders nodes K to L only, with a manifest, into OUTDIR as a part\n"
                          "for --assemble"},
          {"--assemble PART...", "writes the tour into OUTDIR from parts made by --nodes: they must\n"
                                 "come from one tour, model and render engine and hold every node once"},
          {"--band-rows N", "renders each panorama in bands of at most N rows, 2..32767\n"
                            "(default 512)"},
          {"--threads N", "the render engine's worker threads per process, 1..64 (default: the\n"
                          "processors shared out among the jobs, or DEPTHPAINT_THREADS)"},
          {"--quiet", "prints no line per node, band and view; warnings, notes and the lines\n"
                      "of what was written stay"}},
         "0 written, 1 failed (nothing in OUTDIR written or replaced), 2 bad arguments",
         "vrscene/README.md (the tour file with every key, the scene and pages it writes, parts)",
         {{"--module ENGINE.dll", "another VR engine (default: Panoweave.dll beside modhost.exe)"},
          {"--engine RENDER.dll", "another render engine (default: Depthpaint.dll beside modhost.exe)"},
          {"--fail NODE:SLOT=RESULT", "while node NODE (1..32767) is rendered, the host table's SLOT\n"
                                      "(0..106) answers RESULT, a 32-bit number, without doing its work"},
          {"--job", "what --jobs gives each of its processes beside --nodes: no summary\n"
                    "line of the part (it would name a staging folder)"}}},
        {"help",
         "help [COMMAND]",
         "lists the commands, or explains one (as does modhost COMMAND --help)",
         "Without COMMAND lists the commands; with it explains that command's arguments and options.",
         {{"COMMAND", "the command to explain"}},
         "0 explained, 2 no such command (the commands are listed)",
         "host/README.md",
         {}},
    };
    // Returned by reference: with a copy, the row pointers given out by FindCommandHelp would
    // dangle as soon as the lookup ended.
    return table;
}

// The options as a column of names and one of meanings; a meaning's later lines keep its column.
void PrintOptions(const std::vector<OptionHelp>& options, FILE* to) {
    // The widest name has to be known before the first line is printed, hence two passes. For
    // render's options it is "--supersampling N" with 17 characters, so the meanings start after 2
    // + 17 + 2 = 21 characters. Each call measures its own list, so the testing options may get a
    // different column from the ordinary ones.
    size_t width = 0;
    for (const OptionHelp& o : options) width = std::max(width, std::strlen(o.option));
    for (const OptionHelp& o : options) {
        // The * takes its width from an int argument, which is why the size_t is cast; the minus
        // sign pads on the right.
        std::fprintf(to, "  %-*s  ", int(width), o.option);
        // Copied character by character so that padding can be put in after a line break within
        // the meaning.
        for (const char* c = o.meaning; *c; ++c) {
            std::fputc(*c, to);
            // Pads with an empty name in the same format as the first line, so both line up even
            // if that format's blanks are changed in step. A meaning must not end in a line break,
            // or this padding would be left on a line of its own.
            if (*c == '\n') std::fprintf(to, "  %-*s  ", int(width), "");
        }
        // Ends the entry, which is why the meanings in the table carry no closing line break.
        std::fputc('\n', to);
    }
}

// "modhost SYNOPSIS" broken before an option where a line would pass 100 columns.
void PrintSynopsis(const char* lead, const char* synopsis, FILE* to) {
    // A std::string for find and substr; an empty synopsis skips the loop and leaves just the lead
    // and "modhost".
    const std::string text = synopsis;
    // Later lines start four columns to the right of the command's name: with the lead "usage: "
    // that is 7 + 8 + 4 = 19.
    const size_t indent = std::strlen(lead) + std::strlen("modhost ") + 4;
    // fprintf returns the number of characters written, which serves as the current column: 15
    // after "usage: modhost ".
    size_t column = std::fprintf(to, "%smodhost ", lead);
    for (size_t start = 0; start < text.size();) {
        // A piece runs up to the next blank followed by a bracket. The search starts one past
        // start because a later piece itself begins with that blank and would otherwise be found
        // again, with no progress. A group such as "[--jobs N | --nodes K-L]" stays whole, and so
        // does "N[,N...]", whose bracket follows no blank.
        size_t end = text.find(" [", start + 1);
        // The last piece takes the rest of the text, including words after the last bracket such
        // as vrtour's "| vrtour --assemble PART... OUTDIR".
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        // Column 100 itself may be filled. For render after "usage: ", the column reaches 83 with
        // "[--size WxH]"; the next piece has 20 characters with its blank, and 103 is too many, so
        // it moves to a new line. The first piece, the command with its plain arguments, stays
        // behind "modhost" whatever its length, and a piece longer than a whole line is not split.
        if (column + word.size() > 100 && start > 0) {
            // The count returned includes the line break, which takes up no column: 20 characters
            // written leave the column at 19.
            column = std::fprintf(to, "\n%*s", int(indent), "") - 1;
            word.erase(0, 1);  // the blank before the option
        }
        // Counts what was really printed, so a piece that lost its blank adds one less: in the
        // render example the column goes from 19 to 38.
        column += std::fprintf(to, "%s", word.c_str());
        // The next piece starts at the blank before its bracket, which separates it from this one
        // when both share a line.
        start = end;
    }
    std::fputc('\n', to);
}

}  // namespace

// Compares the whole name, case included, and returns the first match, so a second row of the same
// name would not be found. The pointer belongs to the static table: the caller must not free it,
// and may keep it while the program runs.
const CommandHelp* FindCommandHelp(const std::string& command) {
    for (const CommandHelp& help : Table())
        if (command == help.name) return &help;
    // An unknown name is an ordinary answer, not an error: PrintCommandList meets it for a
    // registered command that has no row, and the caller has to check for it.
    return nullptr;
}

// Writes to the stream the caller chooses, so the same text can serve as requested output or as
// part of an error message.
void PrintCommandHelp(const CommandHelp& help, FILE* to) {
    PrintSynopsis("usage: ", help.synopsis, to);
    std::fprintf(to, "%s\n\n", help.details);
    PrintOptions(help.options, to);
    // A second line of exit codes is indented in the table itself, by the 12 characters of "exit
    // codes: "; changing this label means changing that indent too.
    std::fprintf(to, "\nexit codes: %s\nguide: %s\n", help.exitCodes, help.guide);
    // Points to the general guide unless the command's own guide already lies in host/, as it does
    // for info and help, where the line would name the same file twice.
    if (std::strncmp(help.guide, "host/", 5) != 0) std::fprintf(to, "modhost as a whole: host/README.md\n");
    // Without testing options, as for info and help, the heading would stand over nothing.
    if (help.testing.empty()) return;
    std::fprintf(to, "\n%s\n", kTestingHeading);
    PrintOptions(help.testing, to);
}

// Goes by the registered names, in the order given: a row whose command isn't registered is not
// listed, while a registered command without a row still appears, with its bare name and no
// summary.
void PrintCommandList(const std::vector<std::string>& registered, FILE* to) {
    std::fprintf(to, "usage: modhost COMMAND ARGUMENTS...\ncommands:\n");
    for (const std::string& name : registered) {
        const CommandHelp* help = FindCommandHelp(name);
        if (help) {
            // The shorter lead leaves more room than "usage: ", so the same synopsis may break at
            // another option here than in the command's own help.
            PrintSynopsis("  ", help->synopsis, to);
            std::fprintf(to, "      %s\n", help->summary);
        } else std::fprintf(to, "  modhost %s\n", name.c_str());
    }
    std::fprintf(to, "A module named without a folder is looked for beside modhost.exe.\n"
                     "modhost help COMMAND explains a command; the guide to modhost is host/README.md.\n"
                     "\n%s\n", kTestingHeading);
    // A second pass over the names, so that testing options come after the ordinary commands and
    // the general notes instead of between them.
    for (const std::string& name : registered) {
        const CommandHelp* help = FindCommandHelp(name);
        // Skips commands with nothing to show under the testing heading; help is checked first
        // because a name without a row gives a null pointer.
        if (!help || help->testing.empty()) continue;
        std::fprintf(to, "  modhost %s", name.c_str());
        // Only the option's form is shown, in brackets and on a single unbroken line; its meaning
        // is left to the command's own help.
        for (const OptionHelp& o : help->testing) std::fprintf(to, " [%s]", o.option);
        std::fputc('\n', to);
    }
}

}  // namespace host
