/*
 * Reports the settings the main program would start with, read from a given file or from the
 * default config path, as one JSON object. LoadSettings fills in the settings and a report with
 * the path, whether the file was found, any error, and the keys that were defaulted or damaged.
 * VisitSettings then walks every setting twice: first to collect section names, then to write each
 * section's keys. The JSON is printed even after a load error, which also makes the exit code 1.
 */
#include "uToolSettings.h"

#include "uJsonWriter.h"
#include "uSettings.h"

#include <QString>

#include <type_traits>

namespace tavlo::cli {

namespace {

constexpr const char* kUsage = "usage: TavloTool settings [FILE] [--screen-width N]\n";
// The default palette position hangs on the screen width, which a command line tool cannot
// see; this width is assumed unless one is given.
constexpr int kAssumedScreenWidth = 1920;

void stringList(TJsonWriter& j, const QStringList& list) {
    j.beginArray();
    for (const QString& s : list)
        j.value(s.toStdString());
    j.endArray();
}

} // namespace

int RunSettings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    QString path;
    int screenWidth = kAssumedScreenWidth;
    bool widthGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--screen-width" && i + 1 < args.size()) {
            bool ok = false;
            screenWidth = QString::fromStdString(args[++i]).toInt(&ok);
            // Non-numeric, zero, negative and over-100000 widths are refused with exit code 2.
            if (!ok || screenWidth <= 0 || screenWidth > 100000) {
                err << "TavloTool: --screen-width needs a width in pixels\n";
                return 2;
            }
            widthGiven = true;
        } else if (!args[i].empty() && args[i][0] != '-' && path.isEmpty()) {
            path = QString::fromStdString(args[i]);
        } else {
            err << kUsage;
            return 2;
        }
    }
    if (path.isEmpty()) path = ConfigFilePath();

    TSettingsReport report;
    // The floating palette size serves as both palette dimensions. Only the screen width comes
    // from the caller.
    const TSettings s =
        LoadSettings({screenWidth, kFloatingPaletteSize, kFloatingPaletteSize}, path, &report);

    TJsonWriter j;
    j.beginObject();
    j.key("path").value(report.Path.toStdString());
    j.key("found").value(report.FileFound);
    if (!report.Error.isEmpty()) j.key("error").value(report.Error.toStdString());
    j.key("screenWidth").value(screenWidth);
    j.key("screenWidthAssumed").value(!widthGiven);

    // Sections in the order they first appear in the file, each with its keys in table order.
    QStringList sections;
    // contains merges repeated section names into one entry. Because the second pass filters by
    // name, every key of a section met twice lands in the same object.
    VisitSettings(s, [&](const TSettingInfo& k, const auto&) {
        if (!sections.contains(QString::fromLatin1(k.Section)))
            sections << QString::fromLatin1(k.Section);
    });
    j.key("settings").beginObject();
    for (const QString& section : sections) {
        j.key(section.toStdString()).beginObject();
        VisitSettings(s, [&](const TSettingInfo& k, const auto& value) {
            if (section != QLatin1String(k.Section)) return;
            using T = std::decay_t<decltype(value)>;
            j.key(k.Key);
            if constexpr (std::is_same_v<T, bool>)
                j.value(value);
            else if constexpr (std::is_same_v<T, int>)
                j.value(value);
            else if constexpr (std::is_same_v<T, QString>)
                j.value(value.toStdString());
            else
                stringList(j, value);
        });
        j.endObject();
    }
    j.endObject();
    j.key("defaulted");
    stringList(j, report.Defaulted);
    j.key("damaged");
    stringList(j, report.Damaged);
    j.endObject();
    out << j.str() << '\n';

    // The error goes to err after the JSON has been written, so out still holds the full report of
    // the defaults the program would use.
    if (!report.Error.isEmpty()) {
        err << "TavloTool: " << path.toStdString() << ": " << report.Error.toStdString()
            << " (the program would start with the defaults)\n";
        return 1;
    }
    return 0;
}

} // namespace tavlo::cli
