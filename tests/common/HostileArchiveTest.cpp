// Archives made to hurt: each is refused with one clear message, and the open document, its work
// folder and everything outside the work folders stay as they were.
#include "ProjectFixture.h"
#include "TestHelpers.h"
#include "ZipBuilder.h"

#include "uDrawStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tavlo;
using namespace tavlo::test;

namespace {

using TEntries = std::vector<TZipEntrySpec>;

// The members of a saved three-note sample document, in archive order.
TEntries sampleEntries() {
    // Builds the sample document, saves it as a project archive and reads its members back, so
    // every case starts from an archive that opens and differs from it only by its own edit.
    TProjectFixture f;
    f.BuildSample();
    const QString path = f.Path(QStringLiteral("sample.tvp"));
    SaveArchive(path, TArchiveMode::Project, f.Doc, f.State, f.Save);
    return ArchiveEntries(path);
}

// Returns a reference so a case's changes land in the vector; a missing name throws, which fails
// the case rather than editing nothing.
TZipEntrySpec& member(TEntries& e, const std::string& name) {
    for (TZipEntrySpec& entry : e)
        if (entry.Name == name) return entry;
    throw std::runtime_error("no member " + name);
}

// Removes every member with this name; nothing happens when there is none.
void drop(TEntries& e, const std::string& name) {
    std::erase_if(e, [&](const TZipEntrySpec& s) { return s.Name == name; });
}

// The first line of Notes.inx, up to its carriage return, used by the cases as the member name of
// the first note's background.
std::string firstNote(TEntries& e) {
    const std::string inx = member(e, "Notes.inx").Data;
    return inx.substr(0, inx.find('\r'));
}

// Rewrites the objects of "MainEvt.evt".
void editObjects(TEntries& e, const std::function<void(TObjectList&)>& edit) {
    TZipEntrySpec& mainEvt = member(e, "MainEvt.evt");
    // The objects are decoded with the player reader, edited, and added one by one to a new
    // storage, so the member stays well formed and only the edited field is hostile.
    TDrawStorage storage;
    storage.LoadFromBytes(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(mainEvt.Data.data()), mainEvt.Data.size()));
    TObjectList list;
    ReadObjects(storage, list, TReaderMode::Player);
    edit(list);
    TDrawStorage out;
    for (const TDrawObj& o : list)
        out.Add(o);
    mainEvt.Data.assign(out.Bytes().begin(), out.Bytes().end());
}

// Only a header, with no pixel data: a 54-byte BMP header whose width and height are set by the
// caller, so the declared size is all a reader has to go on.
std::string bmpHeader(int32_t width, int32_t height) {
    std::string b(54, '\0');
    // Stores v low byte first into the four bytes starting at at.
    const auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, 54);
    put(10, 54);
    put(14, 40);
    put(18, static_cast<uint32_t>(width));
    put(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    return b;
}

struct THostileCase {
    const char* what;
    std::function<void(TEntries&)> edit; // on the sample's members
    const char* fragment;                // of the message
    TArchiveLimits limits = {};
};

std::vector<THostileCase> hostileCases() {
    TArchiveLimits small;
    // Only the total-size case uses these limits; 50 KiB is 51200 bytes, which the sample plus
    // 60000 padding bytes exceeds. Every other case keeps the default limits.
    small.MaxTotalBytes = 50 * 1024;
    return {
        {"path escape",
         [](TEntries& e) {
             e.push_back({"../escape.bmp", "x"});
         },
         "the member \"../escape.bmp\" is not a bare file name"},
        {"absolute path",
         [](TEntries& e) {
             e.push_back({"/tmp/tavlo-escape.bmp", "x"});
         },
         "is not a bare file name"},
        {"backslash path",
         [](TEntries& e) {
             e.push_back({"..\\escape.bmp", "x"});
         },
         "is not a bare file name"},
        {"drive path",
         [](TEntries& e) {
             e.push_back({"C:escape.bmp", "x"});
         },
         "is not a bare file name"},
        {"NUL byte in a name",
         [](TEntries& e) {
             // The length 19 is passed so the std::string keeps the bytes after the NUL; built
             // from a C string it would stop there.
             e.push_back({std::string("escape.bmp\0/../../x", 19), "x"});
         },
         "is not a bare file name"},
        {"folder member",
         [](TEntries& e) {
             e.push_back({"sub/", ""});
         },
         "is not a bare file name"},
        {"symbolic link",
         [](TEntries& e) {
             TZipEntrySpec link{"link.bmp", "/etc/passwd", 0};
             // In the ZIP made-by field a high byte of 3 marks a Unix host, so the upper 16 bits
             // of the external attributes are read as a Unix file mode; here it is a link type, in
             // the next case a device type.
             link.MadeBy = (3 << 8) | 20;
             link.ExternalAttributes = 0120777u << 16;
             e.push_back(link);
         },
         "the member \"link.bmp\" is a symbolic link"},
        {"device member",
         [](TEntries& e) {
             TZipEntrySpec dev{"dev.bmp", "", 0};
             dev.MadeBy = (3 << 8) | 20;
             dev.ExternalAttributes = 0020666u << 16;
             e.push_back(dev);
         },
         "is not a regular file"},
        {"duplicate name",
         [](TEntries& e) {
             // Pts.evt is already in the sample, so this adds a second member of the same name.
             e.push_back({"Pts.evt", "x"});
         },
         "two members"},
        {"encrypted member", [](TEntries& e) { member(e, "Pts.evt").Flags = 1; }, "encrypted"},
        {"unknown method", [](TEntries& e) { member(e, "Pts.evt").Method = 12; },
         "packed with a method Tavlo does not read"},
        {"bomb: inflates beyond its header",
         [](TEntries& e) {
             // 20 MiB of zeros packs to little, yet the header claims 1000 bytes unpacked; the
             // expected message names that mismatch.
             TZipEntrySpec bomb{"bomb.bin", std::string(20 << 20, '\0')};
             bomb.DeclaredSize = 1000;
             e.push_back(bomb);
         },
         "unpacks to more data than its header declares"},
        {"bomb: one data block under many names",
         [](TEntries& e) {
             // first is the index b0.bin will take; the other 299 members reuse its data block
             // through SameDataAs, so 300 names share one packed block, which is expected to be
             // refused as a directory that does not match the contents.
             const size_t first = e.size();
             e.push_back({"b0.bin", std::string(1 << 20, '\0')});
             for (int i = 1; i < 300; ++i) {
                 TZipEntrySpec again{"b" + std::to_string(i) + ".bin", std::string(1 << 20, '\0')};
                 again.SameDataAs = first;
                 e.push_back(again);
             }
         },
         "the archive is damaged (its directory does not match its contents)"},
        {"bomb: declares more than it can hold",
         [](TEntries& e) {
             TZipEntrySpec big{"big.bin", "tiny"};
             // A declared size near the 32-bit maximum for four bytes of data.
             big.DeclaredSize = 0xFFFFFFF0u;
             e.push_back(big);
         },
         "far more than its data can hold"},
        {"total over the limit",
         [](TEntries& e) {
             e.push_back({"pad.bin", std::string(60000, 'p')});
         },
         "more than the limit", small},
        {"bad checksum", [](TEntries& e) { member(e, "Pts.evt").Crc = 1234; },
         "the member \"Pts.evt\" fails its checksum"},
        {"damaged deflate data",
         [](TEntries& e) { member(e, "Pts.evt").Packed = std::string(200, '\xFF'); },
         "the member \"Pts.evt\" is damaged (its compressed data is invalid"},
        {"record file cut short",
         [](TEntries& e) {
             // Removes the last 100 bytes of the record file so its end no longer holds whole
             // records.
             std::string& d = member(e, "MainEvt.evt").Data;
             d.resize(d.size() - 100);
         },
         "the member \"MainEvt.evt\" is damaged: its"},
        {"missing TVP.dat", [](TEntries& e) { drop(e, "TVP.dat"); },
         "the member \"TVP.dat\" is missing"},
        {"missing MainEvt.evt", [](TEntries& e) { drop(e, "MainEvt.evt"); },
         "the member \"MainEvt.evt\" is missing"},
        {"missing Notes.inx", [](TEntries& e) { drop(e, "Notes.inx"); },
         "the member \"Notes.inx\" is missing"},
        {"TVP.dat cut short", [](TEntries& e) { member(e, "TVP.dat").Data.resize(100); },
         "\"TVP.dat\" is cut short: 100 of 1360 bytes"},
        {"note list escapes", [](TEntries& e) { member(e, "Notes.inx").Data = "../../x.bmp\r\n"; },
         "line 1 names \"../../x.bmp\", which is not a bare file name"},
        {"note list empty", [](TEntries& e) { member(e, "Notes.inx").Data.clear(); },
         "lists no notes"},
        {"note background missing", [](TEntries& e) { drop(e, firstNote(e)); },
         "of note 1 is missing"},
        {"object file name escapes",
         [](TEntries& e) {
             // Gives l[1] a file name with parent steps; editObjects keeps the rest of the member
             // valid.
             editObjects(e, [](TObjectList& l) { l[1].FileName = "../../etc/passwd"; });
         },
         "object 1 names \"../../etc/passwd\", which is not a bare file name"},
        {"logo name escapes",
         [](TEntries& e) {
             // The project header is decoded, its logo name set to an absolute path and encoded
             // again, so only that field is hostile.
             TZipEntrySpec& tvp = member(e, "TVP.dat");
             TProjectHeader h = DecodeProjectHeader(std::span<const uint8_t>(
                 reinterpret_cast<const uint8_t*>(tvp.Data.data()), tvp.Data.size()));
             h.LogoFile = "/etc/logo.png";
             const auto bytes = EncodeProjectHeader(h);
             tvp.Data.assign(bytes.begin(), bytes.end());
         },
         "\"TVP.dat\"'s logo names \"/etc/logo.png\""},
        {"object on a note that does not exist",
         [](TEntries& e) { editObjects(e, [](TObjectList& l) { l.back().NoteNo = 9; }); },
         "belongs to note 9, but the document has 3 notes"},
        {"background too large to decode",
         [](TEntries& e) { member(e, firstNote(e)).Data = bmpHeader(16000, 16000); },
         "is too large (16000 × 16000 pixels)"},
        {"background not a picture",
         [](TEntries& e) { member(e, firstNote(e)).Data = "not a picture at all"; },
         "is not a picture Tavlo can read"},
    };
}

// The document that is open when a hostile file is chosen.
struct TVictim {
    TProjectFixture F;
    // Written to sentinel.bmp in the work folder and compared after every refusal.
    QByteArray Sentinel = "the open document's own background";
    // The top-level entries of the fixture's root folder after setup, so anything unpacked beside
    // the work folder shows up as a difference.
    QStringList RootEntries;

    // The open document is modified and unsaved, with one white note and one stroke.
    TVictim() {
        F.AddNote(Qt::white);
        F.AddStroke(1, 4);
        F.State.ModifiedFlag = true;
        WriteFile(F.InWork(QStringLiteral("sentinel.bmp")), Sentinel);
        RootEntries =
            QDir(F.Root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Refused with the message, and nothing changed.
    void expectRefused(const QString& path, const char* fragment, const char* what,
                       bool player = false) {
        // Copies taken before opening, so the checks below compare against the document as it was.
        const size_t objects = F.Doc.ObjectList.size();
        const QStringList notes = F.Doc.NoteFiles;
        const TProjectState state = F.State;
        try {
            // player selects OpenContents, the player's reader, instead of OpenProject.
            if (player)
                OpenContents(path, F.Doc, F.State.ContentsHeader, F.Open);
            else
                OpenProject(path, F.Doc, F.State, F.Open);
            // Reached only when opening did not throw.
            ADD_FAILURE() << what << ": opened";
        } catch (const TArchiveError& e) {
            const std::string message = e.what();
            const std::string head =
                "Cannot open \"" + QFileInfo(path).fileName().toStdString() + "\": ";
            // rfind from position 0 tests that the message starts with Cannot open and the file's
            // bare name.
            EXPECT_EQ(message.rfind(head, 0), 0u) << what << ": " << message;
            EXPECT_NE(message.find(fragment), std::string::npos) << what << ": " << message;
            // The message must be a single line.
            EXPECT_EQ(message.find('\n'), std::string::npos) << what << ": " << message;
        }
        EXPECT_EQ(F.Doc.ObjectList.size(), objects) << what;
        EXPECT_EQ(F.Doc.NoteFiles, notes) << what;
        // The document must still be modified and unnamed, so a refused open neither marks it
        // saved nor gives it the hostile file's name.
        EXPECT_TRUE(F.State.ModifiedFlag) << what;
        EXPECT_FALSE(F.State.HasFileName) << what;
        EXPECT_EQ(F.State.ProjectHeader, state.ProjectHeader) << what;
        EXPECT_EQ(F.State.ContentsHeader, state.ContentsHeader) << what;
        EXPECT_EQ(FileBytes(F.InWork(QStringLiteral("sentinel.bmp"))), Sentinel) << what;
        // Exactly two files may be in the work folder after a refusal, so no member was left
        // unpacked there.
        EXPECT_EQ(QDir(F.Work).entryList(QDir::Files).size(), 2) << what;
        EXPECT_EQ(
            QDir(F.Root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            RootEntries)
            << what;
        // The targets of the path cases must not exist afterwards.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/tavlo-escape.bmp"))) << what;
        EXPECT_FALSE(QFileInfo::exists(F.Root.path() + QStringLiteral("/../escape.bmp"))) << what;
    }
};

} // namespace

// Each case edits a fresh copy of the sample, overwrites the same hostile.tvp and gets a fresh
// victim, so one case's leftovers cannot hide another's.
TEST(HostileArchive, EachIsRefusedAndNothingChanges) {
    const TEntries sample = sampleEntries();
    QTemporaryDir files;
    for (const THostileCase& c : hostileCases()) {
        TEntries entries = sample;
        c.edit(entries);
        const QString path = files.filePath(QStringLiteral("hostile.tvp"));
        WriteZip(path, entries);
        TVictim victim;
        // Set after the victim is built and before opening.
        victim.F.Open.Limits = c.limits;
        victim.expectRefused(path, c.fragment, c.what);
    }
}

TEST(HostileArchive, DamagedFiles) {
    // The sample as bytes; the cases cut it at half its length or 30 bytes short of its end, which
    // removes the end of the archive's directory.
    const std::vector<uint8_t> good = BuildZip(sampleEntries());
    QTemporaryDir files;
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* fragment;
    } cases[] = {
        {"cut in the middle",
         QByteArray(reinterpret_cast<const char*>(good.data()),
                    static_cast<qsizetype>(good.size() / 2)),
         "it is not a ZIP archive, or it is cut short"},
        {"directory cut short",
         QByteArray(reinterpret_cast<const char*>(good.data()),
                    static_cast<qsizetype>(good.size() - 30)),
         "it is not a ZIP archive, or it is cut short"},
        {"a text file", "These are my lesson notes.\n", "it is not a ZIP archive"},
        {"empty file", "", "it is not a ZIP archive"},
    };
    for (const Case& c : cases) {
        const QString path = files.filePath(QStringLiteral("damaged.tvp"));
        WriteFile(path, c.bytes);
        TVictim victim;
        victim.expectRefused(path, c.fragment, c.what);
    }
    // Two more refusals on one victim: a path that was never written, and the temporary folder
    // itself.
    TVictim victim;
    victim.expectRefused(files.filePath(QStringLiteral("nothing-here.tvp")),
                         "the file does not exist", "missing file");
    victim.expectRefused(files.path(), "it is not a regular file", "a folder");
}

TEST(HostileArchive, ThePlayerRefusesToo) {
    TProjectFixture f;
    f.BuildSample();
    // Saved as a voice lecture in contents mode; the cases below edit its TVC.dat, RecDetail.evt
    // and Pts.evt members, which member would throw for if absent.
    f.State.ContentsHeader.ContentsType = ctVoice;
    const QString saved = f.Path(QStringLiteral("lecture.tvc"));
    SaveArchive(saved, TArchiveMode::Contents, f.Doc, f.State, f.Save);
    const TEntries sample = ArchiveEntries(saved);

    const THostileCase cases[] = {
        {"missing TVC.dat", [](TEntries& e) { drop(e, "TVC.dat"); },
         "the member \"TVC.dat\" is missing"},
        {"missing RecDetail.evt, read before the points",
         [](TEntries& e) {
             // Both are dropped, so a message naming RecDetail.evt shows it is checked before
             // Pts.evt.
             drop(e, "RecDetail.evt");
             drop(e, "Pts.evt");
         },
         "the member \"RecDetail.evt\" is missing"},
        {"TVC.dat logo escapes",
         [](TEntries& e) {
             TZipEntrySpec& tvc = member(e, "TVC.dat");
             TContentsHeader h = DecodeContentsHeader(std::span<const uint8_t>(
                 reinterpret_cast<const uint8_t*>(tvc.Data.data()), tvc.Data.size()));
             // A backslash path must be refused just as a slash path is.
             h.LogoFile = "..\\logo.png";
             const auto bytes = EncodeContentsHeader(h);
             tvc.Data.assign(bytes.begin(), bytes.end());
         },
         "\"TVC.dat\"'s logo names \"..\\logo.png\""},
    };
    QTemporaryDir files;
    for (const THostileCase& c : cases) {
        TEntries entries = sample;
        c.edit(entries);
        const QString path = files.filePath(QStringLiteral("hostile.tvc"));
        WriteZip(path, entries);
        TVictim victim;
        victim.expectRefused(path, c.fragment, c.what, true);
    }

    // A lecture whose record files end in a partial record (the recording machine stopped
    // mid-write) plays its whole records; a missing note background is a plain sheet for the
    // player. A project is refused for both (above and in DamagedFiles).
    TEntries cut = sample;
    // Integer division counts whole 51-byte records; the 20 bytes appended next are less than one
    // record, so the expected count is the records from before the append.
    const size_t points = member(cut, "Pts.evt").Data.size() / 51;
    member(cut, "Pts.evt").Data.append(20, '\0');
    // Three stray bytes after RecHeader.evt's records as well.
    member(cut, "RecHeader.evt").Data.append(3, '\0');
    // The first note's background is removed, yet the player must still list that note.
    drop(cut, f.Doc.NoteFiles[0].toStdString().c_str());
    const QString path = files.filePath(QStringLiteral("cut.tvc"));
    const std::vector<uint8_t> bytes = BuildZip(cut);
    WriteFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size())));
    // A fresh fixture opens the lecture, unlike the refusal cases, which open over a victim.
    TProjectFixture player;
    TContentsHeader header;
    OpenContents(path, player.Doc, header, player.Open);
    EXPECT_EQ(size_t(player.Doc.PointList.Count()), points);
    EXPECT_EQ(player.Doc.NoteFiles, f.Doc.NoteFiles);
}
