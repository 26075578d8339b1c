// TavloTool: looks inside the programs' files for people who script or debug documents.
#include "uToolExport.h"
#include "uToolInfo.h"
#include "uToolLang.h"
#include "uToolRecords.h"
#include "uToolSettings.h"

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

namespace {

// The same text serves as help on stdout and as an error hint on stderr.
void usage(std::ostream& os) {
    os << "usage: TavloTool COMMAND ...\n"
          "  records KIND FILE   print the records of a record file as JSON Lines;\n"
          "                      KIND is main, pts, recheader, recdetail or recpts\n";
    os << "  info FILE           print what a project (.tvp) or contents (.tvc) file holds\n"
          "                      as JSON\n"
          "  export FILE --format png|jpg|bmp|pdf --out DIR [--note N] [--overwrite]\n"
          "                      draw the notes of a project or contents file as pictures\n"
          "                      (one per note) or as one PDF\n"
          "  lang [ID|LOCALE] [--player] [--folder DIR]\n"
          "                      print the language file chosen and every interface text\n"
          "  settings [FILE] [--screen-width N]\n"
          "                      print the settings as the program reads them at start\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Unsyncing iostreams from C stdio speeds up large JSON output. Output written with C stdio
    // may then interleave unpredictably with it.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args;
    // mid(1) drops the program name. Each argument is converted to std::string as UTF-8.
    for (const QString& a : QCoreApplication::arguments().mid(1))
        args.push_back(a.toStdString());
    // No arguments is an error (usage to stderr, exit 2). -h or --help is a request (usage to
    // stdout, exit 0).
    if (args.empty() || args[0] == "-h" || args[0] == "--help") {
        usage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    // The command word is removed, so each runner sees only its own arguments. The runner's return
    // value becomes the exit status.
    args.erase(args.begin());
    if (command == "records") return tavlo::cli::RunRecords(args, std::cout, std::cerr);
    if (command == "lang") return tavlo::cli::RunLang(args, std::cout, std::cerr);
    if (command == "settings") return tavlo::cli::RunSettings(args, std::cout, std::cerr);
    if (command == "info") return tavlo::cli::RunInfo(args, std::cout, std::cerr);
    if (command == "export") return tavlo::cli::RunExport(args, std::cout, std::cerr);
    // An unknown command exits with status 2, the same as no command.
    std::cerr << "TavloTool: unknown command '" << command << "'\n";
    usage(std::cerr);
    return 2;
}
