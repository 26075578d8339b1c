// Saving and opening project and contents files at the model level.
#include "ProjectFixture.h"
#include "TestHelpers.h"

#include "uDrawStorage.h"
#include "uPtsStorage.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::test;

namespace {

QStringList memberNames(const QString& archive) {
    // Names are returned in the order the members appear in the archive, which the tests compare
    // against.
    TZipReader reader(archive);
    QStringList names;
    for (const TZipMember& m : reader.Members())
        names.push_back(m.Name);
    return names;
}

TByteStream memberBytes(const QString& archive, const QString& name) {
    TZipReader reader(archive);
    const TZipMember* m = reader.Find(name);
    // An absent member gives empty bytes, so tests can also compare absent members.
    if (!m) return {};
    return reader.ReadAll(*m);
}

bool sameObjects(const TObjectList& a, const TObjectList& b) {
    if (a.size() != b.size()) return false;
    // Both sides are compared as TDrawRecord, so any fields outside that base type are ignored.
    for (size_t i = 0; i < a.size(); ++i)
        if (static_cast<const TDrawRecord&>(a[i]) != static_cast<const TDrawRecord&>(b[i]))
            return false;
    return true;
}

} // namespace

TEST(SaveArchive, ProjectMembersOrderAndHeader) {
    TProjectFixture f;
    f.BuildSample();
    QImage logo(16, 16, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    logo.save(f.Path(QStringLiteral("school-logo.png")));
    f.Save.Settings.LogoFile = f.Path(QStringLiteral("school-logo.png"));
    f.Save.Settings.LogoPos = 3;
    f.Save.Settings.LogoTrans = 180;
    // The background file is recorded by name only; it is not packed, so its absence does not fail
    // the save.
    f.Save.Settings.BGFile = f.Path(QStringLiteral("missing-paper.jpg")); // named, not copied
    f.Save.Settings.BGTrans = 90;
    f.State.ModifiedFlag = true;
    const QString path = f.Path(QStringLiteral("lesson.tvp"));

    SaveArchive(path, TArchiveMode::Project, f.Doc, f.State, f.Save);

    // The expected order is the record files, the project header, the note index, the note files
    // in document order, then the placed picture and the logo.
    const QStringList want = {"MainEvt.evt",      "Pts.evt",          "RecPts.evt",
                              "RecDetail.evt",    "RecHeader.evt",    "TVP.dat",
                              "Notes.inx",        f.Doc.NoteFiles[0], f.Doc.NoteFiles[1],
                              f.Doc.NoteFiles[2], "photo.png",        "school-logo.png"};
    EXPECT_EQ(memberNames(path), want);

    TZipReader reader(path);
    for (const TZipMember& m : reader.Members())
        EXPECT_EQ(m.Method, m.Name.endsWith(QLatin1String(".png")) ? 0 : 8) << m.Name.toStdString();

    const TByteStream tvp = memberBytes(path, QStringLiteral("TVP.dat"));
    ASSERT_EQ(tvp.size(), 1360u);
    const TProjectHeader h = DecodeProjectHeader(tvp);
    EXPECT_EQ(h.NoteCount, 3);
    // The logo name is a length-prefixed string: byte 832 holds 15, the length of
    // "school-logo.png", and the 15 characters follow it.
    EXPECT_EQ(tvp[832], 15);
    // Only the logo's base name is stored, matching the member name it is packed under.
    EXPECT_EQ(std::string(tvp.begin() + 833, tvp.begin() + 848), "school-logo.png");
    EXPECT_EQ(h.LogoPos, 3);
    EXPECT_EQ(h.LogoTrans, 180);
    EXPECT_EQ(h.BGFile, "missing-paper.jpg");
    EXPECT_EQ(h.BGTrans, 90);
    EXPECT_DOUBLE_EQ(h.CreationTime, DateTimeToDays(f.Now));
    EXPECT_DOUBLE_EQ(h.SaveTime, DateTimeToDays(f.Save.Now));
    // The save also leaves the header it wrote in the project state.
    EXPECT_EQ(f.State.ProjectHeader, h);

    const TByteStream inx = memberBytes(path, QStringLiteral("Notes.inx"));
    const std::string text(inx.begin(), inx.end());
    // The note index lists every note file name followed by CRLF, the last one included.
    EXPECT_EQ(
        text,
        (f.Doc.NoteFiles.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString());
    // The main event file has a fixed 467 bytes per object.
    EXPECT_EQ(memberBytes(path, QStringLiteral("MainEvt.evt")).size(),
              f.Doc.ObjectList.size() * 467);
    // A project file holds no recording, so its recording header member is present but empty.
    EXPECT_TRUE(memberBytes(path, QStringLiteral("RecHeader.evt")).empty());

    EXPECT_FALSE(f.State.ModifiedFlag);
    EXPECT_FALSE(f.State.HasFileName); // saving never names the document
    EXPECT_TRUE(f.State.FileName.isEmpty());
}

TEST(SaveArchive, StandardZipReaderReadsIt) {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // The test is skipped, not failed, on machines without unzip.
    if (unzip.isEmpty()) GTEST_SKIP() << "unzip is not installed";
    TProjectFixture f;
    f.BuildSample();
    const QString path = f.Path(QStringLiteral("lesson.tvp"));
    SaveArchive(path, TArchiveMode::Project, f.Doc, f.State, f.Save);
    QProcess p;
    // The -t option tests every member's checksum without extracting, and -q keeps the output
    // short.
    p.start(unzip, {QStringLiteral("-tq"), path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

TEST(SaveArchive, ContentsHeaderAndMedia) {
    struct Case {
        const char* what;
        uint8_t type;
        int videoWidth, videoHeight;
        QString media, absent;
    } cases[] = {
        {"voice lecture", ctVoice, 0, 0, "$Audio.wma", "$Video.wmv"},
        {"camera lecture, 640 x 480 profile", ctCamera, 640, 480, "$Video.wmv", "$Audio.wma"},
    };
    for (const Case& c : cases) {
        TProjectFixture f;
        for (int i = 0; i < 3; ++i)
            f.AddNote(Qt::white);
        // Strokes are added until there are 12 objects, which makes LastObjectIndex 11.
        while (f.Doc.ObjectList.size() < 12)
            f.AddStroke(1, 2);
        // What starting the recording on note 3 put there.
        f.State.ContentsHeader = {};
        f.State.ContentsHeader.ContentsType = c.type;
        f.State.ContentsHeader.VideoWidth = c.videoWidth;
        f.State.ContentsHeader.VideoHeight = c.videoHeight;
        f.State.ContentsHeader.StartNote = 3;
        f.State.ContentsHeader.LastObjectIndex = static_cast<int32_t>(f.Doc.ObjectList.size()) - 1;
        f.State.ContentsHeader.Reserved152 = 77; // cleared by the save
        // The media file is placed in the work folder, which the save packs from.
        WriteFile(f.InWork(c.media), QByteArray(5000, 'm'));
        f.Save.CanvasWidth = 1280;
        f.Save.CanvasHeight = 720;
        f.Save.Settings.NoteColor = 4;
        f.Save.Settings.LogoFile = f.Path(QStringLiteral("gone.png"));
        f.Save.Settings.LogoPos = 7;
        f.Save.Settings.LogoTrans = 99;
        f.State.ModifiedFlag = true;
        const QString path = f.Path(QStringLiteral("lecture.tvc"));

        SaveArchive(path, TArchiveMode::Contents, f.Doc, f.State, f.Save);

        const QStringList names = memberNames(path);
        EXPECT_TRUE(names.contains(c.media)) << c.what;
        EXPECT_FALSE(names.contains(c.absent)) << c.what;
        // The media member must come directly after TVC.dat.
        EXPECT_EQ(names.indexOf(QStringLiteral("TVC.dat")), names.indexOf(c.media) - 1) << c.what;
        TZipReader reader(path);
        // Media is stored without compression.
        EXPECT_EQ(reader.Find(c.media)->Method, 0) << c.what;

        const TByteStream tvc = memberBytes(path, QStringLiteral("TVC.dat"));
        ASSERT_EQ(tvc.size(), 480u) << c.what;
        // The expected header is built from zeros with values only at known offsets, so any stray
        // byte, such as the cleared Reserved152, makes the comparison fail.
        TByteStream expected(480, 0);
        TLeWriter w(expected);
        w.u8(0, c.type);
        w.shortString(160, 21, "0.0.0.0"); // no program version given
        w.i32(184, c.videoWidth);
        w.i32(188, c.videoHeight);
        w.i32(192, 1280);
        w.i32(196, 720);
        w.i32(200, 4);
        // Only the logo's base name is written, even though that file does not exist.
        w.shortString(204, 256, "gone.png");
        w.i32(460, 99);
        w.i32(464, 7);
        // StartNote at 468 and LastObjectIndex at 472, here 3 and 12 - 1 = 11.
        w.i32(468, 3);
        w.i32(472, 11);
        EXPECT_EQ(tvc, expected) << c.what;
        EXPECT_TRUE(f.State.ModifiedFlag) << c.what; // a contents save leaves it
    }
}

TEST(SaveArchive, ProgramVersionIsStored) {
    TProjectFixture f;
    f.AddNote(Qt::white);
    f.State.ContentsHeader.ContentsType = ctVoice;
    f.Save.ProgramVersion = QStringLiteral("4.0.0.0");
    const QString path = f.Path(QStringLiteral("lecture.tvc"));
    SaveArchive(path, TArchiveMode::Contents, f.Doc, f.State, f.Save);
    EXPECT_EQ(DecodeContentsHeader(memberBytes(path, QStringLiteral("TVC.dat"))).FileVersion,
              "4.0.0.0");
}

TEST(SaveArchive, LogoNeverOverwritesADocumentFile) {
    TProjectFixture f;
    f.BuildSample();
    // A settings logo whose name is that of a placed picture of the document.
    QImage other(8, 8, QImage::Format_RGB32);
    other.fill(Qt::blue);
    QDir().mkpath(f.Path(QStringLiteral("settings")));
    // The settings logo has the same base name, photo.png, as the document's placed picture but
    // different content.
    other.save(f.Path(QStringLiteral("settings/photo.png")));
    const QByteArray picture = FileBytes(f.InWork(QStringLiteral("photo.png")));
    f.Save.Settings.LogoFile = f.Path(QStringLiteral("settings/photo.png"));
    const QString path = f.Path(QStringLiteral("lesson.tvp"));
    SaveArchive(path, TArchiveMode::Project, f.Doc, f.State, f.Save);
    const TByteStream packed = memberBytes(path, QStringLiteral("photo.png"));
    // The archive's photo.png must hold the document's bytes, so the document file takes
    // precedence over the logo of the same name.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(packed.data()), packed.size()), picture);
}

// Found by fuzzing: ZIP names are UTF-8 without control characters, so such a file of the work
// folder cannot be packed; the save says which file, and the old file stays.
TEST(SaveArchive, NameAZipCannotHold) {
    TProjectFixture f;
    f.BuildSample();
    const QString path = f.Path(QStringLiteral("lesson.tvp"));
    SaveArchive(path, TArchiveMode::Project, f.Doc, f.State, f.Save);
    const QByteArray old = FileBytes(path);
    // The name contains the control character 0x14.
    WriteFile(f.InWork(QStringLiteral("scan\x14.png")), "x");
    f.State.ModifiedFlag = true;
    try {
        SaveArchive(path, TArchiveMode::Project, f.Doc, f.State, f.Save);
        // Reached only if the save returns without throwing.
        ADD_FAILURE() << "saved";
    } catch (const TArchiveError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot save \"lesson.tvp\": the file \"scan\x14.png\" of the work folder has a "
                  "control character in its name, which a ZIP archive cannot hold");
    }
    // The failed save leaves the earlier archive untouched and the document still marked as
    // modified.
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_TRUE(f.State.ModifiedFlag);
}

TEST(SaveOpen, ProjectRoundTrip) {
    TProjectFixture f;
    f.BuildSample();
    const QString path = f.Path(QStringLiteral("lesson.tvp"));
    SaveArchive(path, TArchiveMode::Project, f.Doc, f.State, f.Save);
    const TProjectHeader savedHeader = f.State.ProjectHeader;

    // Opened as another session would, into a fresh work folder.
    TProjectFixture g;
    // The g fixture starts with a different document, a stale cache entry and the modified flag
    // set, so the test can show that opening replaces all of it.
    g.AddNote(Qt::yellow); // the document open before
    g.State.ModifiedFlag = true;
    g.Doc.NoteCacheFiles.push_back(QStringLiteral("stale.bmp"));
    OpenProject(path, g.Doc, g.State, g.Open);

    // Objects are compared with what reading back yields, not the in-memory list itself; the
    // player test below compares the raw list.
    EXPECT_TRUE(sameObjects(g.Doc.ObjectList, asReadBack(f.Doc.ObjectList)));
    EXPECT_EQ(pointsOf(g.Doc.PointList), pointsOf(f.Doc.PointList));
    // The points index is rebuilt on open, so object 6 again finds its 12 points.
    EXPECT_EQ(g.Doc.PointsOf(f.Doc.ObjectList[6].Id).size(), 12u); // the index follows
    EXPECT_EQ(g.Doc.NoteFiles, f.Doc.NoteFiles);
    EXPECT_TRUE(g.Doc.NoteCacheFiles.isEmpty());
    EXPECT_TRUE(g.Doc.RecHeaderList.empty());
    EXPECT_EQ(g.State.ProjectHeader, savedHeader);
    EXPECT_TRUE(g.State.HasFileName);
    EXPECT_EQ(g.State.FileName, path);
    EXPECT_FALSE(g.State.ModifiedFlag);

    // The work folder holds exactly the archive's files, byte for byte.
    QStringList files = QDir(g.Work).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList members = memberNames(path);
    members.sort();
    EXPECT_EQ(files, members);
    for (const QString& name : f.Doc.NoteFiles)
        EXPECT_EQ(FileBytes(g.InWork(name)), FileBytes(f.InWork(name))) << name.toStdString();
    EXPECT_EQ(FileBytes(g.InWork(QStringLiteral("photo.png"))),
              FileBytes(f.InWork(QStringLiteral("photo.png"))));
    // No staging folder is left beside the work folder.
    EXPECT_FALSE(QFileInfo::exists(g.Work + QStringLiteral(".opening")));
    EXPECT_FALSE(QFileInfo::exists(g.Work + QStringLiteral(".discard")));

    // Saved again unchanged, the document's record files are the same bytes.
    const QString again = g.Path(QStringLiteral("again.tvp"));
    SaveArchive(again, TArchiveMode::Project, g.Doc, g.State, g.Save);
    // Saving again without changes reproduces the record bytes, and the creation time is kept from
    // the opened header.
    EXPECT_EQ(memberBytes(again, QStringLiteral("Pts.evt")),
              memberBytes(path, QStringLiteral("Pts.evt")));
    EXPECT_EQ(memberBytes(again, QStringLiteral("Notes.inx")),
              memberBytes(path, QStringLiteral("Notes.inx")));
    EXPECT_EQ(DecodeProjectHeader(memberBytes(again, QStringLiteral("TVP.dat"))).CreationTime,
              savedHeader.CreationTime);
}

TEST(SaveOpen, ContentsFileOpensAsTheDocumentAndForThePlayer) {
    TProjectFixture f;
    f.BuildSample();
    // One recording header, one detail and one point are added so the player's reading of them can
    // be checked.
    f.Doc.AppendRecHeader(6, 0.5);
    f.Doc.AppendRecDetail(f.Doc.ObjectList[6], 0, 0.5);
    f.Doc.AppendRecPoint(f.Doc.PointList[0], 0);
    f.State.ContentsHeader.ContentsType = ctVoice;
    f.State.ContentsHeader.StartNote = 1;
    WriteFile(f.InWork(QStringLiteral("$Audio.wma")), QByteArray(1000, 'a'));
    const QString path = f.Path(QStringLiteral("lecture.tvc"));
    SaveArchive(path, TArchiveMode::Contents, f.Doc, f.State, f.Save);

    TProjectFixture main;
    OpenProject(path, main.Doc, main.State, main.Open);
    // Opened by the main program, the contents file reads as a document like a project file, but
    // without the recording details.
    EXPECT_TRUE(sameObjects(main.Doc.ObjectList, asReadBack(f.Doc.ObjectList)));
    EXPECT_TRUE(main.Doc.RecDetailList.empty()); // the main program does not read them
    EXPECT_TRUE(QFileInfo::exists(main.InWork(QStringLiteral("$Audio.wma"))));

    TProjectFixture player;
    TContentsHeader header;
    OpenContents(path, player.Doc, header, player.Open);
    // The player keeps every field, so the objects compare equal without the read-back step.
    EXPECT_TRUE(sameObjects(player.Doc.ObjectList, f.Doc.ObjectList)); // every field kept
    EXPECT_EQ(player.Doc.RecHeaderList, f.Doc.RecHeaderList);
    ASSERT_EQ(player.Doc.RecDetailList.size(), 1u);
    EXPECT_EQ(static_cast<const TRecDetailRecord&>(player.Doc.RecDetailList[0]),
              static_cast<const TRecDetailRecord&>(f.Doc.RecDetailList[0]));
    EXPECT_EQ(player.Doc.RecPointList, f.Doc.RecPointList);
    EXPECT_EQ(header, f.State.ContentsHeader);
    EXPECT_EQ(player.Doc.NoteFiles, f.Doc.NoteFiles);
}

TEST(SaveOpen, SavingOverAnOpenedFile) {
    TProjectFixture f;
    f.BuildSample();
    const QString path = f.Path(QStringLiteral("lesson.tvp"));
    SaveArchive(path, TArchiveMode::Project, f.Doc, f.State, f.Save);
    // Permissions are set to ones that differ from the defaults, so it shows whether the save
    // keeps them.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    TProjectFixture g;
    OpenProject(path, g.Doc, g.State, g.Open);
    g.AddStroke(2, 7);
    g.State.ModifiedFlag = true;
    // The save goes over the very file that g has open.
    SaveArchive(g.State.FileName, TArchiveMode::Project, g.Doc, g.State, g.Save);

    TProjectFixture h;
    OpenProject(path, h.Doc, h.State, h.Open);
    EXPECT_EQ(h.Doc.ObjectList.size(), f.Doc.ObjectList.size() + 1);
    // Only these four bits are compared, and they must match the permissions set before the save.
    EXPECT_EQ(QFileInfo(path).permissions() &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Nothing of the save is left beside the file.
    EXPECT_EQ(QDir(f.Root.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("lesson.tvp")});
}

TEST(ProjectState, SaveQuestionBeforeLeavingADocument) {
    struct Case {
        bool hasFileName, closing, modified;
        TSaveQuestion question;
    } cases[] = {
        {true, false, false, TSaveQuestion::GoOn}, // named and saved: no question
        {true, true, false, TSaveQuestion::GoOn},
        {true, false, true, TSaveQuestion::Ask}, // named and changed
        {true, true, true, TSaveQuestion::Ask},
        {false, true, false, TSaveQuestion::Ask}, // unnamed, closing: always asked
        {false, true, true, TSaveQuestion::Ask},
        {false, false, true, TSaveQuestion::Ask},   // unnamed and changed
        {false, false, false, TSaveQuestion::Stop}, // unnamed, unchanged, not closing
    };
    // A fresh state is used for each case, with only the naming and modified flags set.
    for (const Case& c : cases) {
        TProjectState state;
        state.HasFileName = c.hasFileName;
        state.ModifiedFlag = c.modified;
        // Together the cases show the rule: a named, unmodified document goes on; an unnamed,
        // unmodified document stops unless it is being closed; anything else asks.
        EXPECT_EQ(SaveQuestionFor(state, c.closing), c.question)
            << c.hasFileName << c.closing << c.modified;
    }
}

TEST(ProjectState, NewDocumentAndSuggestedName) {
    const QDateTime now(QDate(2024, 12, 31), QTime(23, 59, 58, 7));
    // The suggested name is the year, month, day, hour, minute, second and three-digit
    // milliseconds run together, plus ".tvp".
    EXPECT_EQ(SuggestedProjectFileName(now), QStringLiteral("20241231235958007.tvp"));

    TProjectState state;
    state.HasFileName = true;
    state.FileName = QStringLiteral("/home/t/old.tvp");
    state.ModifiedFlag = true;
    state.ContentsHeader.StartNote = 4; // the recording's, kept
    // NewDocument clears the name and the modified flag and resets the project header from the
    // given time, but leaves the contents header alone.
    state.NewDocument(now);
    EXPECT_FALSE(state.HasFileName);
    EXPECT_TRUE(state.FileName.isEmpty());
    EXPECT_FALSE(state.ModifiedFlag);
    EXPECT_EQ(state.ProjectHeader, NewProjectHeader(now));
    EXPECT_EQ(state.ContentsHeader.StartNote, 4);
}
