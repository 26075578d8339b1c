/*
 * Holds the settings rules that need no widgets. The toolbar functions convert between the stored
 * position codes (1..5) and the dialog's radio numbers (0..4); every path goes through
 * StartToolbarPosition, so unknown codes become floating. ValidateConfig and CreateDefaultFolders
 * run before the values are taken. CopyBackConfig writes the accepted values into the record and
 * reports the changes, and ApplyNoteAppearance uses that report to re-render the notes.
 * ListProfiles and ProfileIndex fill the profile boxes, and PaintNotePreview draws the preview
 * picture.
 */
#include "uConfigRules.h"

#include "uColors.h"
#include "uLang.h"
#include "uRender.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <utility>
#include <vector>

namespace tavlo {

namespace {

// Dialog numbers 0..4 by position code 1..5.
constexpr int kDialogNumberOfPosition[6] = {4, 1, 0, 3, 2, 4};

// An empty path counts as a missing folder, so an empty project or recording folder fails the
// check on OK.
bool folderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool fileExists(const QString& path) {
    return QFileInfo(path).isFile();
}

// Every key of the file with its value, in the order of the file.
std::vector<std::pair<QString, QVariant>> flatten(const TSettings& s) {
    std::vector<std::pair<QString, QVariant>> out;
    VisitSettings(s, [&](const TSettingInfo& info, const auto& value) {
        out.emplace_back(QString::fromLatin1(info.Section) + u'/' + QString::fromLatin1(info.Key),
                         QVariant::fromValue(value));
    });
    return out;
}

} // namespace

TToolbarPosition StartToolbarPosition(int toolPos) {
    // Anything outside the Bottom..Floating codes falls back to floating, including 0 and any
    // out-of-range value.
    return toolPos >= int(TToolbarPosition::Bottom) && toolPos <= int(TToolbarPosition::Floating)
               ? TToolbarPosition(toolPos)
               : TToolbarPosition::Floating;
}

TToolbarPosition ToolbarPositionOfDialogNumber(int number) {
    switch (number) {
    case 0:
        return TToolbarPosition::Top;
    case 1:
        return TToolbarPosition::Bottom;
    case 2:
        return TToolbarPosition::Right;
    case 3:
        return TToolbarPosition::Left;
    default:
        return TToolbarPosition::Floating;
    }
}

int DialogNumberOfToolbarPosition(TToolbarPosition position) {
    // Normalising first keeps the index within the table. For example, code 2 (top) reads entry 2
    // and gives radio 0, and an unknown code reads entry 5 and gives radio 4 (floating).
    return kDialogNumberOfPosition[size_t(StartToolbarPosition(int(position)))];
}

int InitialDialogNumber(const TSettings& settings, TToolbarPosition currentPosition) {
    // With RememberToolPos set, the position in use wins over the stored ToolPos.
    return DialogNumberOfToolbarPosition(
        settings.RememberToolPos ? currentPosition : StartToolbarPosition(settings.ToolPos));
}

// The checks run in order and the first failure returns, so a missing project folder hides all
// later problems. An empty picture name means no picture and passes.
std::optional<TConfigProblem> ValidateConfig(const TSettings& edited) {
    if (!folderExists(edited.DocFolder))
        return TConfigProblem{TConfigPage::Folder, "edtDocFolder", 108};
    if (!folderExists(edited.RecordFolder))
        return TConfigProblem{TConfigPage::Record, "edtRecFolder", 109};
    if (!edited.BGFile.isEmpty() && !fileExists(edited.BGFile))
        return TConfigProblem{TConfigPage::Note, "edtBGFile", 130};
    if (!edited.LogoFile.isEmpty() && !fileExists(edited.LogoFile))
        return TConfigProblem{TConfigPage::Note, "edtLogoFile", 132};
    return std::nullopt;
}

// Only paths that clean to one of the two defaults are created; any other missing folder is left
// for ValidateConfig to report. mkpath runs before `&& ok`, so a failure on the first folder does
// not skip the second.
bool CreateDefaultFolders(const TSettings& edited, const QString& settingsFolder) {
    bool ok = true;
    const QString defaults[] = {settingsFolder + QStringLiteral("/Tavlo Prj"),
                                settingsFolder + QStringLiteral("/Tavlo Contents")};
    for (const QString& folder : {edited.DocFolder, edited.RecordFolder}) {
        const QString clean = QDir::cleanPath(folder);
        if (clean != defaults[0] && clean != defaults[1]) continue;
        if (!QFileInfo(clean).isDir()) ok = QDir().mkpath(clean) && ok;
    }
    return ok;
}

TConfigChanges CopyBackConfig(TSettings& settings, const TSettings& edited,
                              TToolbarPosition chosenPosition, TToolbarPosition currentPosition,
                              TObjectList* objects) {
    // This snapshot is compared key by key with the updated record to build the change report.
    const TSettings before = settings;
    TSettings& s = settings;

    s.DocFolder = edited.DocFolder;
    s.RecordFolder = edited.RecordFolder;
    s.PresetPenWidth = edited.PresetPenWidth;
    s.UseDual = edited.UseDual;
    s.VideoDevice = edited.VideoDevice;
    s.InputType = edited.InputType;
    s.AudioDevice = edited.AudioDevice;
    s.VideoProfile = edited.VideoProfile;
    s.AudioProfile = edited.AudioProfile;
    s.ContentsType = edited.ContentsType;
    s.VideoPos = edited.VideoPos;
    s.Nameing = edited.Nameing;
    s.ConfirmRecord = edited.ConfirmRecord;
    s.ConfirmEraser = edited.ConfirmEraser;
    s.RememberToolPos = edited.RememberToolPos;
    s.ShowImportMsg = edited.ShowImportMsg;

    TConfigChanges changes;
    // The six appearance fields are copied only as a group when any of them differs.
    // NoteColorChanged looks at the colour alone, so a new logo without a new colour leaves the
    // objects' Reserved24 untouched.
    const bool sameNote = s.NoteColor == edited.NoteColor && s.LogoFile == edited.LogoFile &&
                          s.LogoPos == edited.LogoPos && s.LogoTrans == edited.LogoTrans &&
                          s.BGFile == edited.BGFile && s.BGTrans == edited.BGTrans;
    if (!sameNote) {
        changes.NoteAppearanceChanged = true;
        changes.NoteColorChanged = s.NoteColor != edited.NoteColor;
        s.NoteColor = edited.NoteColor;
        s.LogoFile = edited.LogoFile;
        s.LogoPos = edited.LogoPos;
        s.LogoTrans = edited.LogoTrans;
        s.BGFile = edited.BGFile;
        s.BGTrans = edited.BGTrans;
        if (changes.NoteColorChanged && objects) {
            const auto color = static_cast<int32_t>(NoteTColor(s.NoteColor));
            for (TDrawObj& o : *objects)
                o.Reserved24 = color;
        }
    }

    // Passing the chosen position through StartToolbarPosition guarantees ToolPos stores a code
    // from 1 to 5.
    changes.ToolbarPosition = StartToolbarPosition(int(chosenPosition));
    s.ToolPos = int(changes.ToolbarPosition);
    // Both sides are normalised, so an unknown current position counts as floating; choosing
    // floating then does not move the toolbar.
    changes.MoveToolbar = changes.ToolbarPosition != StartToolbarPosition(int(currentPosition));

    // The report: every key whose value differs, in the order of the file.
    const auto old = flatten(before);
    const auto now = flatten(s);
    // Index i names the same key in both lists because flatten visits the same keys in the same
    // order for any record.
    for (size_t i = 0; i < old.size(); ++i)
        if (old[i].second != now[i].second) changes.Changed << old[i].first;
    return changes;
}

int ApplyNoteAppearance(const TConfigChanges& changes, int noteCount,
                        const TNoteRepaintHooks& hooks) {
    if (!changes.NoteAppearanceChanged) return 0;
    // Blank notes are repainted even with no cached notes or no render hook.
    if (hooks.RepaintBlankNotes) hooks.RepaintBlankNotes();
    if (!hooks.RenderCachedNote || noteCount <= 0) return 0;
    const bool progress = noteCount > kProgressNoteThreshold;
    // The guard closes the progress window on every exit from the function, including an exception
    // thrown by RenderCachedNote. It does nothing when no window was opened.
    struct TEnd {
        const TNoteRepaintHooks& h;
        bool on;
        ~TEnd() {
            if (on && h.EndProgress) h.EndProgress();
        }
    } end{hooks, progress};
    // With 6 notes the window opens with maximum 6 and StepProgress receives 1..6. With 5 notes no
    // window opens.
    if (progress && hooks.BeginProgress) hooks.BeginProgress(LangText("Progress", 1100), noteCount);
    for (int n = 1; n <= noteCount; ++n) {
        hooks.RenderCachedNote(n);
        if (progress && hooks.StepProgress) hooks.StepProgress(n);
    }
    return noteCount;
}

QStringList ListProfiles(const QString& folder) {
    // An empty name returns no profiles rather than listing the working directory, which QDir uses
    // for an empty path.
    if (folder.isEmpty()) return {};
    QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("*.prx")}, QDir::Files | QDir::Readable,
                                      QDir::Name | QDir::IgnoreCase);
    return names;
}

int ProfileIndex(const QStringList& profiles, const QString& stored) {
    if (profiles.isEmpty()) return -1;
    if (stored.isEmpty()) return 0;
    // The match is case-sensitive. For ["a.prx","b.prx"], "b.prx" gives 1 and "c.prx" gives -1.
    return static_cast<int>(profiles.indexOf(stored));
}

QImage PaintNotePreview(QSize previewSize, QSize canvasSize, const TSettings& values) {
    // An empty preview size yields a null image.
    if (previewSize.isEmpty()) return {};
    QImage img(previewSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(NoteColorOf(values.NoteColor));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(70);
    // The word must stay whole on a small preview: it shrinks to the picture's width.
    const int room = previewSize.width() - 20;
    const int wide = QFontMetrics(font).horizontalAdvance(QStringLiteral("Background"));
    // For example, if the word measures 600 pixels at 70 points and room is 300, the size becomes
    // 35 points. The size never drops below 6 points.
    if (wide > room && room > 0) font.setPointSizeF(std::max(6.0, 70.0 * room / wide));
    p.setFont(font);
    p.setPen(QColor(255, 0, 0, 200));
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Background"));

    const QRect inside = img.rect().adjusted(10, 10, -10, -10);
    // The background is drawn over the word. BGTrans/255 is its opacity, so 255 draws it fully
    // opaque.
    if (!values.BGFile.isEmpty() && inside.isValid()) {
        const QImage bg(values.BGFile);
        if (!bg.isNull()) {
            p.setOpacity(values.BGTrans / 255.0);
            p.drawImage(inside, bg);
            p.setOpacity(1.0);
        }
    }
    if (!values.LogoFile.isEmpty() && !canvasSize.isEmpty()) {
        p.save();
        // DrawLogo works in canvas coordinates, so the painter is scaled to the preview. A
        // 1920x1080 canvas on a 640x360 preview scales by one third both ways.
        p.scale(double(previewSize.width()) / canvasSize.width(),
                double(previewSize.height()) / canvasSize.height());
        DrawLogo(p, canvasSize, TLogo{values.LogoFile, values.LogoPos, values.LogoTrans});
        p.restore();
    }
    return img;
}

} // namespace tavlo
