/*
 * Holds the help and version texts as string literals, so the returned views stay valid for the
 * whole run and nobody has to free them.
 */
#include "mover/usage.h"

namespace mover {

std::string_view UsageText() {
    // The compiler joins the pieces into one literal, so a line ends only where a piece has its
    // "\n". HelpTest looks for the first line, "Quote wildcard patterns", "DRIVE_X" and "-h,
    // --help"; rewording those means changing the test too.
    return "Usage: mover SOURCE [DESTINATION] [/D]\n"
           "Move a file, the files a wildcard pattern matches, or all files of a directory\n"
           "to another name, directory or drive.\n"
           "\n"
           "  SOURCE       a file name, a pattern with * and ? in its last part, or a\n"
           "               directory, which stands for all files in it\n"
           "  DESTINATION  a name pattern, or an existing directory; none means the\n"
           "               current directory\n"
           "  /D           replace an existing destination file\n"
           "\n"
           "Quote wildcard patterns, so that mover gets them and not the shell's list:\n"
           "  mover \"*.TXT\" SUB\n"
           "\"*.*\" matches every file, \"*\" only files without an extension. A \"*\" takes\n"
           "the rest of its part of the name: \"A*B.TXT\" finds AXYZ.TXT.\n"
           "A drive letter X: stands for the directory that DRIVE_X names, for example\n"
           "DRIVE_B=/media/floppy.\n"
           "A wildcard finds no name that starts with \".\" unless the pattern does.\n"
           "\n"
           "  --status=posix  end with 0 when every file was moved, 1 when any was\n"
           "                  not, 2 for bad usage (also MOVER_STATUS=posix)\n"
           "  -h, --help      show this help\n"
           "  --version       show the version\n"
           "See mover(1).\n";
}

std::string_view VersionText() {
    // The newline belongs to the text, and the version test compares the output exactly.
    return "mover 1.0\n";
}

}  // namespace mover
