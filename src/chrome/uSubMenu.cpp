/*
 * Builds the entry tables of the docked toolbar's sub-menus and the geometry of their rows.
 * SubMenuEntries turns a kind and a context into entries, each with a picture family, a translated
 * hint and a choice number counted from 1. SubMenuRowChoice maps a shown row back to a choice.
 * SubMenuItemRect and SubMenuWindowSize lay the rows out in one column, with a 4-pixel margin at
 * the top and the bottom.
 */
#include "uSubMenu.h"

#include "uLang.h"

namespace tavlo {

TButtonImages TSubMenuEntry::images() const {
    // A looks-disabled entry uses the same picture for all five states, so hover and press give no
    // visible feedback.
    if (LooksDisabled) {
        const QString dis = Family + QStringLiteral("_dis");
        return {dis, dis, dis, dis, dis};
    }
    return {Family, Family + QStringLiteral("_Over"), Family + QStringLiteral("_Up"),
            Family + QStringLiteral("_Dis"), Family + QStringLiteral("_Down")};
}

std::vector<TSubMenuEntry> SubMenuEntries(int kind, const TSubMenuContext& context) {
    struct TRow {
        const char* Family;
        int HintKey;
    };
    // Choices follow list order from 1, so in the zoom list ZoomRect is choice 3.
    const auto list = [](std::initializer_list<TRow> rows) {
        std::vector<TSubMenuEntry> entries;
        int choice = 0;
        for (const TRow& r : rows)
            entries.push_back({QLatin1String(r.Family), LangText("Hint", r.HintKey), ++choice});
        return entries;
    };
    switch (kind) {
    case smNote:
        return list({{"AddNote", 900},
                     {"BlackBoard", 946},
                     {"MusicNote", 947},
                     {"EnglishNote", 948},
                     {"ManuScript", 949},
                     {"GraphNote", 950},
                     {"Office", 904},
                     {"Clipart", 903},
                     {"LoadImage", 957}});
    case smColour: {
        std::vector<TSubMenuEntry> entries;
        // The 17th colour is listed only when the context offers it; colour index i carries choice
        // i + 1.
        const int count = context.AutoColorOffered ? 17 : 16;
        for (int i = 0; i < count; ++i)
            entries.push_back({PenColorName(i), LangText("Hint", PenColorHintKey(i)), i + 1});
        return entries;
    }
    case smFigure:
        return list({{"FREEPEN", 923},
                     {"BRUSHPEN", 959},
                     {"LINE", 924},
                     {"RECTANGLE", 925},
                     {"FillRectangle", 926},
                     {"ELLIPSE", 927},
                     {"FillEllipse", 928},
                     {"BARROW", 929},
                     {"EARROW", 930}});
    case smEraser:
        // Each entry shows the picture its choice gives the eraser buttons: the object eraser
        // is ERASERSEL, the region eraser ERASERFREESEL.
        return list({{"ERASERALL", 931}, {"ERASERSEL", 932}, {"ERASERFREESEL", 933}});
    case smZoom:
        return list({{"ZoomIn", 955},
                     {"ZoomOut", 956},
                     {"ZoomRect", 952},
                     {"Zoom100", 942},
                     {"Zoom200", 943},
                     {"Zoom300", 944},
                     {"Zoom400", 945}});
    case smSelect: {
        // Move-all stays in the list as choice 2 even when the note cannot move, so the choice
        // numbers never shift. It only changes its look and its hint.
        std::vector<TSubMenuEntry> entries = list({{"Select", 936}, {"MoveAll", 960}});
        if (!context.NoteCanMove) {
            entries[1].LooksDisabled = true;
            entries[1].Hint = LangText("Hint", 964);
        }
        return entries;
    }
    case smWindowMode: {
        std::vector<TSubMenuEntry> entries = list({{"WinMode", 951}, {"WINMODEInteligent", 961}});
        // During screen recording only choice 1 remains.
        if (context.ScreenRecording) entries.resize(1);
        return entries;
    }
    default:
        return {};
    }
}

int SubMenuRowChoice(int row, int count, bool bottomBar) {
    // With 4 entries on the bottom bar, row 0 shows choice 4 and row 3 shows choice 1; on the
    // other bars row 0 shows choice 1.
    return bottomBar ? count - row : row + 1;
}

QRect SubMenuItemRect(int row) {
    // Row 2 starts at y = 4 + 36 * 2 = 76, below the 4-pixel top margin.
    return QRect(0, 4 + kSubMenuItemHeight * row, kSubMenuItemWidth, kSubMenuItemHeight);
}

QSize SubMenuWindowSize(int count) {
    // Three entries give 40 x 116: 108 pixels of rows plus 4 above and 4 below.
    return QSize(kSubMenuItemWidth, kSubMenuItemHeight * count + 8);
}

} // namespace tavlo
